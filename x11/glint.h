// The glint stamped on every bubble, as a pixmap of its art.
#pragma once

#include <X11/Xlib.h>

#include "x11/pixel_format.h"

// A pixmap of the glint's art at the drawable's depth, made once for the run.
Pixmap MakeGlintPixmap(Display* d, Drawable like, int depth, const PixelFormat& f);
