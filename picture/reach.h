// Whether a bubble's outline or glint can put any pixel into the frame at all. What cannot is
// handed to no drawing call: extreme stored diameters give outlines millions of pixels wide,
// on which Wine's GDI corrupts its heap and which X's 16-bit coordinates cannot hold.
#pragma once

#include <cstdint>

// The outline of the ellipse inscribed in the rectangle, against the frame
// [0, width] x [0, height]; false only when no pixel of it can fall inside.
bool OutlineCanReachFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::int32_t width, std::int32_t height);

// The glint stamped at (x, y) in the drawn size glintWidth x glintHeight, against the frame.
bool GlintCanReachFrame(std::int32_t x, std::int32_t y, std::int32_t glintWidth, std::int32_t glintHeight,
                        std::int32_t width, std::int32_t height);
