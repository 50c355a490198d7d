// The glint stamped on every bubble, from the same pixel art as the Windows program's bitmap.
#pragma once

#include <X11/Xlib.h>

#include "x11/pixel_format.h"

constexpr int glintArtWidth = 13;
constexpr int glintArtHeight = 12;

// The art's rows from the top; 'X' is white, every other character black.
extern const char* const glintRows[glintArtHeight];

// A pixmap of the glint at the drawable's depth, made once for the run.
Pixmap MakeGlintPixmap(Display* d, Drawable like, int depth, const PixelFormat& f);
