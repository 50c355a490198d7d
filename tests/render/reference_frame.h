// The whole frame drawn step by step as the frame renderer was first written: a new bitmap,
// a pen per bubble, the glint loaded per bubble and stamped with DrawStateA. What the
// window shows after every frame of the kept-frame renderer must equal it pixel for pixel.
#pragma once

#include "render_fixture.h"

namespace rendertest {

// World w's frame, width x height pixels (the world's size), into a bitmap of its own made
// compatible with windowDC; the texts are laid out in the client area of the window windowDC
// belongs to. The window and the renderer's kept objects are not touched.
Frame ReferenceFrame(const sim::World& w, HDC windowDC);

// The part of frame f of the given size whose top-left corner lies at (x, y) of f; where it
// reaches beyond f it is black, as a window around a smaller frame is.
Frame Crop(const Frame& f, int x, int y, int width, int height);

// The first pixel where two frames of the same size differ, or success.
::testing::AssertionResult SamePixels(const Frame& shown, const Frame& reference);

}  // namespace rendertest
