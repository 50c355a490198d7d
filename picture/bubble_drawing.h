// What one bubble puts into a frame: its outline, its glint and the box holding both.
// Two equal descriptions draw the same pixels, which is how a frame tells what changed.
#pragma once

#include <cstdint>

#include "picture/pixel_box.h"
#include "sim/world.h"

struct BubbleDrawing {
    bool outline = false;  // the outline can put a pixel into the frame
    // The rectangle whose inscribed ellipse the outline follows, as the world has it: a
    // negative diameter puts right left of left.
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    sim::COLORREF colour = 0;
    bool glint = false;  // the glint is stamped and can reach the frame
    // Where the top-left glintWidth x glintHeight pixels of the glint's image (its art
    // enlarged by the whole factor of the scale) go.
    std::int32_t glintX = 0, glintY = 0, glintWidth = 0, glintHeight = 0;
    PixelBox box;  // every frame pixel the bubble can set; empty when it sets none

    bool operator==(const BubbleDrawing&) const = default;
};

// The size of the glint's art as loaded (in logical pixels), or 0 x 0 when there is no glint
// to stamp.
struct GlintSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The part of the world a frame shows: the world point at its top-left corner (logical), the
// frame's size in its own pixels, and the DPI that maps the one onto the other.
struct FrameView {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t dpi = 96;
};

// Slot b of world w drawn into a frame showing the given view of it, in frame pixels: its
// rectangle and glint place are the logical ones times the scale, the glint's size its art's
// times the whole factor of the scale.
BubbleDrawing DescribeBubble(const sim::Bubble& b, const sim::World& w, GlintSize glint, const FrameView& view);
