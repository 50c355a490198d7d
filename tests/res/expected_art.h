// The pictures the program file must carry, kept here as their own copy of the rows so
// that a wrong generator or a wrong art file shows up as a pixel that differs.
#pragma once

#include <windows.h>

#include "expected_glint.h"

namespace restest {

// The glint is shared with the renderer's tests.
using testsupport::glintRows;

// One bubble of the info picture: C its colour, X white, '.' black.
inline constexpr const char* bubbleRows[] = {
    ".....CCCCCC.....",
    "....C......C....",
    "..CC........CC..",
    "..C..XX......C..",
    ".C..XX........C.",
    "C...X..........C",
    "C..............C",
    "C..............C",
    "C..............C",
    "C..............C",
    "C..............C",
    ".C............C.",
    "..C..........C..",
    "..CC........CC..",
    "....C......C....",
    ".....CCCCCC.....",
};

struct PlacedBubble {
    COLORREF colour;
    int x, y;  // top-left corner of the 16 x 16 box
};

inline constexpr PlacedBubble infoBubbles[] = {
    {RGB(255, 0, 0), 13, 0},    {RGB(255, 0, 255), 74, 3}, {RGB(255, 255, 0), 126, 0},
    {RGB(0, 255, 0), 35, 30},   {RGB(0, 255, 0), 70, 41},  {RGB(0, 0, 255), 106, 47},
    {RGB(0, 0, 255), 13, 57},
};

// C cyan, R red, Y yellow, '.' black.
inline constexpr const char* iconRows[] = {
    "..CCC...........",
    ".C...C..........",
    "C.....C.........",
    "C.....C.........",
    "C.....C.........",
    ".C...C......YYY.",
    "..CCC......Y...Y",
    "..........Y.....",
    "..RRR.....Y.....",
    ".R...R....Y.....",
    "R.....R....Y...Y",
    "R.....R.....YYY.",
    "R.....R.........",
    ".R...R..........",
    "..RRR...........",
    "................",
};

// The 16-colour palette of the glint and the icon, in index order, as (red, green, blue).
inline constexpr COLORREF standardPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255), RGB(255, 255, 255),
};

}  // namespace restest
