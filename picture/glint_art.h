// The glint stamped on every bubble, as pixel art: a front end that draws it itself makes its
// image from these rows (the Windows program's bitmap is made from the same art file).
#pragma once

#include "glint_art.inc"  // glintArtWidth, glintArtHeight, glintArtRows: made from the art file
#include "sim/world.h"

// The world's glint size is the art's: it stamps the whole of it.
static_assert(glintArtWidth == sim::glintBitmapWidth && glintArtHeight == sim::glintBitmapHeight,
              "res/art/glint.txt and sim::glintBitmapWidth/Height tell different sizes");
