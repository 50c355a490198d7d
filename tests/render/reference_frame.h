// The whole frame drawn step by step as the frame renderer was first written: a new bitmap,
// a pen per bubble, the glint loaded per bubble and stamped with DrawStateA. What the
// window shows after every frame of the kept-frame renderer must equal it pixel for pixel.
#pragma once

#include "render_fixture.h"

namespace rendertest {

// sim::world's frame, width x height pixels (the world's size), into a bitmap of its own;
// the window and the renderer's kept objects are not touched.
Frame ReferenceFrame();

// The first pixel where two frames of the same size differ, or success.
::testing::AssertionResult SamePixels(const Frame& shown, const Frame& reference);

}  // namespace rendertest
