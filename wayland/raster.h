// Drawing into a buffer's pixels (32-bit XRGB, as wl_shm's XRGB8888): black fills, one-pixel
// and wider ellipse outlines, the glint stamped from its art. Every call is clipped to a box.
#pragma once

#include <cstdint>

#include "picture/pixel_box.h"
#include "sim/world.h"

struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;  // pixels from one row to the next
};

// The buffer's pixel of a Windows colour (0x00BBGGRR).
constexpr std::uint32_t PixelOf(sim::COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The part of box that lies in the target.
PixelBox WithinTarget(const PixelTarget& t, const PixelBox& box);

void FillBlack(PixelTarget& t, const PixelBox& box);

// The outline of the ellipse inscribed in the rectangle (right and bottom exclusive, as GDI's
// Arc takes it), penWidth pixels wide, clipped to clip. One pixel wide, it sets the pixels
// that X's XDrawArc sets for the arc of width right - left - 1 and height bottom - top - 1.
void DrawOutline(PixelTarget& t, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::uint32_t pixel, std::int32_t penWidth, const PixelBox& clip);

// The glint's art ('X' white, anything else black; row r from art + r * rowStride), each art
// pixel a factor x factor block, the top-left width x height pixels of the enlarged art
// stamped opaque at (x, y).
void StampGlint(PixelTarget& t, const char* art, std::int32_t rowStride, std::int32_t artWidth, std::int32_t artHeight,
                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t factor,
                const PixelBox& clip);
