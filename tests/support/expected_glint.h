// The glint bitmap as the tests expect it, kept as their own copy of the rows so that a
// wrong generator or a wrong art file shows up as a pixel that differs.
#pragma once

namespace testsupport {

inline constexpr int glintWidth = 13;
inline constexpr int glintHeight = 12;

// Rows from the top, pixels from the left; X white, '.' black.
inline constexpr const char* glintRows[glintHeight] = {
    ".......XXX.XX",
    "......XXX.XX.",
    ".....XXX.XX..",
    "....XXX.XX...",
    "...XXX.XX....",
    "...XXX.XX....",
    "..XXX.XX.....",
    ".XXX.XX......",
    ".XXX.XX......",
    "XXX.XX.......",
    "XXX.XX.......",
    "XXX.XX.......",
};

}  // namespace testsupport
