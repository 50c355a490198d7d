// One bubble's description: its outline's rectangle and colour, its glint's place and drawn
// size, and the box of every frame pixel it can set, at the common scales and in views of part
// of the world.
#include "picture/bubble_drawing.h"

#include <climits>

#include <gtest/gtest.h>

#include "sim/world.h"

// Named: the tests are compiled as one file.
namespace drawingtest {

// Checks how one bubble of the world becomes a drawing description: a table of cases pins the
// exact numbers, and a second test pins that descriptions differ when the pixels do. Describe
// builds a fresh world for each case, sets its glint fields and the square of a copied bubble, and
// hands both to DescribeBubble with the case's art and view. World places reach the frame by
// subtracting the view's origin, scaling by dpi / 96 and rounding. The art is wider than it is
// high, so swapped axes would show.
constexpr GlintSize art{13, 12};
constexpr sim::COLORREF colour = 0x3080F0;

struct Glint {
    std::int32_t offset, width, height;  // as the world holds them
};

// Where outline or glint is false, the numbers after it are placeholders that the test skips; the
// box is compared in every case.
struct Want {
    bool outline;
    std::int32_t left, top, right, bottom;
    bool glint;
    std::int32_t glintX, glintY, glintWidth, glintHeight;
    PixelBox box;
};

struct Case {
    const char* name;
    std::int32_t left, top, right, bottom;  // the slot's square in the world
    Glint worldGlint;
    GlintSize loaded;
    FrameView view;
    Want want;
};

// The glint fields are set after InitWorld, so the case's values are the ones that hold. The
// bubble is a copy: slot 0 itself keeps what InitWorld gave it, and the expected places can only
// come from the bubble passed in.
BubbleDrawing Describe(const Case& c) {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    w.glintOffset = c.worldGlint.offset;
    w.glintWidth = c.worldGlint.width;
    w.glintHeight = c.worldGlint.height;
    sim::Bubble b = w.bubbles[0];
    b.left = c.left;
    b.top = c.top;
    b.right = c.right;
    b.bottom = c.bottom;
    b.colour = colour;
    return DescribeBubble(b, w, c.loaded, c.view);
}

TEST(DescribeBubbleTest, OutlineGlintAndBox) {
    const FrameView full{0, 0, 1024, 768, 96};
    const FrameView preview{0, 0, 150, 110, 96};
    // Where the outline is drawn, the box runs from 2 before it to 3 past it, so 100 to 150 gives
    // 98 to 153; it grows to hold the glint and is cut at the frame's edge. With the oversized
    // glint, 103 + 13 = 116 passes the circle's 113. At 120 DPI 150 becomes 187.5 and rounds to
    // 188; at 144 DPI, in the view from 100,50, left is (150 - 100) * 1.5 = 75. The art is drawn
    // once its size at 120 DPI and twice at 144 and 192.
    const Case cases[] = {
        {"full screen: the whole glint inside the circle", 100, 100, 150, 150, {10, 13, 12}, art, full,
         {true, 100, 100, 150, 150, true, 110, 110, 13, 12, {98, 98, 153, 153}}},
        {"preview: the glint's top-left pixel", 20, 20, 30, 30, {5, 1, 1}, art, preview,
         {true, 20, 20, 30, 30, true, 25, 25, 1, 1, {18, 18, 33, 33}}},
        {"a glint size of 0 stamps the whole art", 100, 100, 150, 150, {10, 0, 0}, art, full,
         {true, 100, 100, 150, 150, true, 110, 110, 13, 12, {98, 98, 153, 153}}},
        {"a glint larger than the art stamps the art", 100, 100, 110, 110, {3, 40, 40}, art, full,
         {true, 100, 100, 110, 110, true, 103, 103, 13, 12, {98, 98, 116, 115}}},
        {"a negative glint size stamps nothing", 100, 100, 150, 150, {10, -5, 12}, art, full,
         {true, 100, 100, 150, 150, false, 0, 0, 0, 0, {98, 98, 153, 153}}},
        {"no art loaded: no glint", 100, 100, 150, 150, {10, 13, 12}, GlintSize{}, full,
         {true, 100, 100, 150, 150, false, 0, 0, 0, 0, {98, 98, 153, 153}}},
        {"small bubble: the glint reaches past the circle", 200, 200, 216, 216, {3, 13, 12}, art, full,
         {true, 200, 200, 216, 216, true, 203, 203, 13, 12, {198, 198, 219, 219}}},
        {"across the left edge: the box is cut there", -15, 300, 35, 350, {10, 13, 12}, art, full,
         {true, -15, 300, 35, 350, true, -5, 310, 13, 12, {0, 298, 38, 353}}},
        {"wholly outside: nothing", -100, -100, -50, -50, {10, 13, 12}, art, full,
         {false, 0, 0, 0, 0, false, 0, 0, 0, 0, {}}},
        {"huge at the corner: the glint alone", 0, 0, INT_MAX, INT_MAX, {10, 13, 12}, art, full,
         {false, 0, 0, 0, 0, true, 10, 10, 13, 12, {10, 10, 23, 22}}},
        {"at 120 DPI: places scaled, the art at its own size", 100, 100, 150, 150, {10, 13, 12}, art,
         {0, 0, 1280, 960, 120}, {true, 125, 125, 188, 188, true, 138, 138, 13, 12, {123, 123, 191, 191}}},
        {"at 192 DPI: the art twice its size", 100, 100, 150, 150, {10, 13, 12}, art, {0, 0, 2048, 1536, 192},
         {true, 200, 200, 300, 300, true, 220, 220, 26, 24, {198, 198, 303, 303}}},
        {"a view of the world's right part", 1010, 5, 1060, 55, {10, 13, 12}, art, {1000, 0, 1024, 768, 96},
         {true, 10, 5, 60, 55, true, 20, 15, 13, 12, {8, 3, 63, 58}}},
        {"a view at 144 DPI from within the world", 150, 80, 200, 130, {10, 13, 12}, art,
         {100, 50, 1536, 1152, 144}, {true, 75, 45, 150, 120, true, 90, 60, 26, 24, {73, 43, 153, 123}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BubbleDrawing d = Describe(c);
        EXPECT_EQ(d.outline, c.want.outline);
        if (c.want.outline) {
            EXPECT_EQ((PixelBox{d.left, d.top, d.right, d.bottom}),
                      (PixelBox{c.want.left, c.want.top, c.want.right, c.want.bottom}));
            EXPECT_EQ(d.colour, colour);
        }
        EXPECT_EQ(d.glint, c.want.glint);
        if (c.want.glint) {
            EXPECT_EQ(d.glintX, c.want.glintX);
            EXPECT_EQ(d.glintY, c.want.glintY);
            EXPECT_EQ(d.glintWidth, c.want.glintWidth);
            EXPECT_EQ(d.glintHeight, c.want.glintHeight);
        }
        EXPECT_EQ(d.box, c.want.box);
    }
}

// Equal descriptions are how a frame tells that a bubble need not be drawn again: each thing
// that changes its pixels changes its description.
TEST(DescribeBubbleTest, EveryChangeOfPixelsChangesTheDescription) {
    const Case base{"", 100, 100, 150, 150, {10, 13, 12}, art, {0, 0, 1024, 768, 96}, {}};
    const BubbleDrawing d = Describe(base);
    EXPECT_EQ(Describe(base), d);
    Case moved = base;
    // Both sides move by 1, so the width stays 50 and only the place differs.
    moved.left += 1;
    moved.right += 1;
    EXPECT_NE(Describe(moved), d);
    Case glint = base;
    glint.worldGlint.offset = 11;
    EXPECT_NE(Describe(glint), d);
    Case scaled = base;
    scaled.view.dpi = 192;
    EXPECT_NE(Describe(scaled), d);
    // Describe gives each bubble the same colour, so this part calls DescribeBubble itself and
    // changes nothing but the colour between the two calls.
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    w.glintOffset = 10;
    sim::Bubble b = w.bubbles[0];
    b.left = b.top = 100;
    b.right = b.bottom = 150;
    b.colour = colour;
    const BubbleDrawing first = DescribeBubble(b, w, art, base.view);
    b.colour = 0xFFFFFF;  // a flash
    EXPECT_NE(DescribeBubble(b, w, art, base.view), first);
}

}  // namespace drawingtest
