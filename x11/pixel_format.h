// The saver's colours (0x00BBGGRR, as the simulation keeps them) as pixels of a window's visual.
#pragma once

#include <X11/Xlib.h>

#include "sim/world.h"

struct PixelFormat {
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
    // The depth's bits that no colour channel holds: a 32-bit visual's alpha, set in every
    // pixel so that a compositor shows the saver opaque.
    unsigned long opaqueBits = 0;
};

PixelFormat ReadPixelFormat(const Visual* visual, int depth);

// The pixel nearest the colour; on a visual without colour masks, black or white.
unsigned long PixelOf(const PixelFormat& f, sim::COLORREF colour);
