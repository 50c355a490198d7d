// What one frame shows: black field, bubble outlines in their colours, the opaque glint,
// slot order, which slots are drawn, and that nothing of an earlier frame survives.
#include <windows.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class RenderFrameTest : public RenderFixture {};

// Distinct colours, none of them black, white, grey or the caption's yellow.
COLORREF SlotColour(int k) {
    return RGB(40 + 6 * k, 200 - 3 * k, 255 - 5 * k);
}

TEST_F(RenderFrameTest, EmptyWorldGivesAWholeBlackFrame) {
    OpenWindow(fullWidth, fullHeight);
    const Frame before = Capture();
    ASSERT_EQ(before.At(fullWidth / 2, fullHeight / 2), sentinelColour) << "the window must show the sentinel first";

    RenderFrame(surface_, world_);
    const Frame f = Capture();
    EXPECT_EQ(CountNonBlack(f), 0);
}

// The outline lies on the inscribed circle in exactly the bubble's colour, and the glint
// box sits at (left + glintOffset, top + glintOffset); nothing else is drawn.
TEST_F(RenderFrameTest, BubbleIsAOnePixelCircleInItsColourWithTheGlint) {
    struct Case {
        const char* name;
        int left, top, diameter;
        COLORREF colour;
    };
    const Case cases[] = {
        {"default diameter", 100, 80, 50, RGB(255, 0, 0)},
        {"large", 300, 200, 200, RGB(12, 200, 99)},
        {"odd place", 517, 333, 41, RGB(1, 2, 3)},
        {"small, glint box past the circle", 40, 600, 16, RGB(0, 128, 255)},
    };
    OpenWindow(fullWidth, fullHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFullScreenGlint(c.diameter);
        PlaceBubble(0, c.left, c.top, c.diameter, c.colour);
        world_.spawnedCount = 1;
        RenderFrame(surface_, world_);
        const Frame f = Capture();

        const int boxX = c.left + world_.glintOffset;
        const int boxY = c.top + world_.glintOffset;
        EXPECT_TRUE(GlintAt(f, boxX, boxY));
        auto inBox = [&](int x, int y) {
            return x >= boxX && x < boxX + glintBoxWidth && y >= boxY && y < boxY + glintBoxHeight;
        };

        // Every pixel outside the glint box is black or the colour, and the coloured ones lie
        // within a pixel of the inscribed circle.
        const double cx = c.left + c.diameter / 2.0 - 0.5;
        const double cy = c.top + c.diameter / 2.0 - 0.5;
        const double r = c.diameter / 2.0;
        int coloured = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (inBox(x, y)) {
                    continue;
                }
                const COLORREF p = f.At(x, y);
                if (p == black) {
                    continue;
                }
                ASSERT_EQ(p, c.colour) << "at (" << x << ", " << y << ")";
                const double d = std::hypot(x - cx, y - cy);
                ASSERT_LE(std::fabs(d - r), 1.5) << "outline pixel (" << x << ", " << y << ") is off the circle";
                ++coloured;
            }
        }
        // A closed one-pixel outline has about pi * d pixels.
        EXPECT_GE(coloured, static_cast<int>(2.5 * c.diameter) - 3 * glintBoxWidth);
        EXPECT_LE(coloured, static_cast<int>(3.5 * c.diameter));

        // The four extreme points of the circle are coloured (the rasteriser may choose a
        // neighbour); the centre and the square's corners stay black.
        const int l = c.left, t = c.top, b = c.top + c.diameter - 1;
        const int rgt = c.left + c.diameter - 1;
        const int mx = c.left + c.diameter / 2;
        const int my = c.top + c.diameter / 2;
        struct Point {
            const char* name;
            int x, y;
        };
        const Point extremes[] = {{"top", mx, t}, {"bottom", mx, b}, {"left", l, my}, {"right", rgt, my}};
        for (const Point& p : extremes) {
            if (inBox(p.x, p.y)) {
                continue;
            }
            EXPECT_TRUE(HasColourIn(f, c.colour, p.x - 1, p.y - 1, p.x + 1, p.y + 1)) << p.name;
        }
        if (!inBox(mx, my)) {
            EXPECT_EQ(f.At(mx, my), black) << "centre";
        }
        EXPECT_EQ(f.At(l, t), black) << "top-left corner";
        EXPECT_EQ(f.At(rgt, t), black) << "top-right corner";
        EXPECT_EQ(f.At(l, b), black) << "bottom-left corner";
        EXPECT_EQ(f.At(rgt, b), black) << "bottom-right corner";
    }
}

// Where a later slot draws (its outline and its whole glint box), it covers the earlier
// slot; everywhere else the earlier slot shows as if alone. Black glint pixels blank the
// earlier outline beneath the box.
TEST_F(RenderFrameTest, LaterSlotCoversEarlierOneGlintBoxIncluded) {
    struct Case {
        const char* name;
        int left0, top0, side0;
        int left1, top1, side1;
        bool boxOverOutline;  // black glint pixels of slot 1 fall on slot 0's outline
    };
    const Case cases[] = {
        // Slot 1's glint box (118..130, 118..129) straddles slot 0's outline, centre (80, 80), radius 60.
        {"glint box on an earlier outline", 20, 20, 120, 108, 108, 50, true},
        {"crossing outlines", 200, 200, 80, 240, 230, 80, false},
        {"same square", 400, 400, 60, 400, 400, 60, false},
    };
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    world_.spawnedCount = 2;
    const COLORREF colour0 = RGB(255, 0, 0);
    const COLORREF colour1 = RGB(0, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceBubble(0, c.left0, c.top0, c.side0, colour0);
        HideBubble(1);
        const Frame only0 = RenderAndCapture();
        HideBubble(0);
        PlaceBubble(1, c.left1, c.top1, c.side1, colour1);
        const Frame only1 = RenderAndCapture();
        PlaceBubble(0, c.left0, c.top0, c.side0, colour0);
        const Frame both = RenderAndCapture();

        const int boxX = c.left1 + world_.glintOffset;
        const int boxY = c.top1 + world_.glintOffset;
        int covered = 0;  // pixels of slot 0 hidden by slot 1
        int blanked = 0;  // pixels of slot 0's outline turned black by slot 1's glint box
        for (int y = 0; y < both.height; ++y) {
            for (int x = 0; x < both.width; ++x) {
                const bool inBox1 = x >= boxX && x < boxX + glintBoxWidth && y >= boxY && y < boxY + glintBoxHeight;
                const bool drawnBy1 = inBox1 || only1.At(x, y) != black;
                const COLORREF want = drawnBy1 ? only1.At(x, y) : only0.At(x, y);
                ASSERT_EQ(both.At(x, y), want) << "at (" << x << ", " << y << ")";
                if (drawnBy1 && only0.At(x, y) != black && only0.At(x, y) != only1.At(x, y)) {
                    ++covered;
                    blanked += inBox1 && both.At(x, y) == black;
                }
            }
        }
        EXPECT_GT(covered, 0) << "the case must make slot 1 hide part of slot 0";
        if (c.boxOverOutline) {
            EXPECT_GT(blanked, 0);
        }
        EXPECT_TRUE(GlintAt(both, boxX, boxY));
    }
}

// The preview's glint is the bitmap's top-left pixel only: one black pixel at
// (left + 5, top + 5), seen where it falls on another bubble's outline.
TEST_F(RenderFrameTest, PreviewGlintIsOneBlackPixel) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.spawnedCount = 2;
    const COLORREF colour0 = RGB(255, 0, 0);
    const COLORREF colour1 = RGB(0, 255, 0);
    PlaceBubble(0, 20, 20, 60, colour0);
    HideBubble(1);
    const Frame only0 = RenderAndCapture();
    // Slot 0's own glint pixel lies inside its circle on black: invisible.
    EXPECT_EQ(FindColour(only0, colour0).count, CountNonBlack(only0));

    // Pick the outline pixel at slot 0's left extreme and put slot 1's centre on it.
    int px = -1;
    const int py = 50;
    for (int x = 0; x < only0.width && px < 0; ++x) {
        if (only0.At(x, py) == colour0) {
            px = x;
        }
    }
    ASSERT_GE(px, 0);
    PlaceBubble(1, px - 5, py - 5, 10, colour1);
    const Frame both = RenderAndCapture();
    EXPECT_EQ(both.At(px, py), black);
    // Slot 1 changes nothing else but its own outline pixels.
    for (int y = 0; y < both.height; ++y) {
        for (int x = 0; x < both.width; ++x) {
            if (x == px && y == py) {
                continue;
            }
            if (both.At(x, y) != only0.At(x, y)) {
                ASSERT_EQ(both.At(x, y), colour1) << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(FindColour(both, colour1).count, 20);
}

// Slots 0..spawnedCount-1 are drawn, at most 32; the others never, whatever they hold.
TEST_F(RenderFrameTest, DrawsExactlyTheSlotsInPlay) {
    struct Case {
        const char* name;
        int spawnedCount;
        int drawn;
    };
    const Case cases[] = {
        {"none", 0, 0}, {"one", 1, 1}, {"half", 17, 17}, {"all but one", 31, 31},
        {"all", 32, 32}, {"count above the slots", 40, 32}, {"far above", 1000, 32},
    };
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    // A grid of 8 x 4 cells of 120 x 150, one bubble in each, every slot visible.
    auto cellX = [](int k) { return 10 + (k % 8) * 120; };
    auto cellY = [](int k) { return 10 + (k / 8) * 150; };
    for (int k = 0; k < sim::slotCount; ++k) {
        PlaceBubble(k, cellX(k), cellY(k), 50, SlotColour(k));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.spawnedCount = c.spawnedCount;
        const Frame f = RenderAndCapture();
        int nonBlackInCells = 0;
        for (int k = 0; k < sim::slotCount; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            const int x0 = cellX(k), y0 = cellY(k), x1 = x0 + 49, y1 = y0 + 49;
            const bool wanted = k < c.drawn;
            EXPECT_EQ(HasColourIn(f, SlotColour(k), x0, y0, x1, y1), wanted);
            EXPECT_EQ(HasColourIn(f, white, x0, y0, x1, y1), wanted) << "glint";
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    nonBlackInCells += f.At(x, y) != black;
                }
            }
        }
        EXPECT_EQ(nonBlackInCells, CountNonBlack(f)) << "something was drawn outside the bubbles' squares";
    }
}

// A kept frame bitmap must not carry a picture over: every frame starts black, and
// follows a change of the world's size.
TEST_F(RenderFrameTest, EveryFrameStartsBlackAtWorldSize) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.spawnedCount = 1;
    const COLORREF colour = RGB(200, 100, 0);
    PlaceBubble(0, 10, 10, 30, colour);
    const Frame first = RenderAndCapture();
    EXPECT_TRUE(HasColourIn(first, colour, 10, 10, 39, 39));

    PlaceBubble(0, 100, 60, 30, colour);
    const Frame moved = RenderAndCapture();
    EXPECT_FALSE(HasColourIn(moved, colour, 0, 0, 99, 59)) << "the old position must be black";
    EXPECT_TRUE(HasColourIn(moved, colour, 100, 60, 129, 89));

    // A smaller world: only its rectangle receives the frame; the rest keeps what it had.
    world_.screenWidth = 80;
    world_.screenHeight = 50;
    PlaceBubble(0, 20, 5, 30, colour);
    const Frame small = RenderAndCapture();
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            const bool inWorld = x < 80 && y < 50;
            if (inWorld) {
                ASSERT_TRUE(small.At(x, y) == black || small.At(x, y) == colour) << "at (" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(small.At(x, y), moved.At(x, y)) << "at (" << x << ", " << y << ")";
            }
        }
    }
    // Clipped at the frame's bottom edge.
    EXPECT_TRUE(HasColourIn(small, colour, 20, 5, 49, 49));

    world_.screenWidth = previewWidth;
    world_.screenHeight = previewHeight;
    world_.spawnedCount = 0;
    const Frame back = RenderAndCapture();
    EXPECT_EQ(CountNonBlack(back), 0);
}

// The frame bitmap and the DC pen stay in the memory DC from the first frame until the
// frame objects are released, which gives the DC back its own; the texts' fonts are never
// left there. Either the shell's deletion of the DC or the release may come first.
TEST_F(RenderFrameTest, MemoryDcHoldsTheFrameBitmapUntilItIsReleased) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.captionOn = 1;
    world_.testOverlayOn = 1;
    world_.spawnedCount = 3;
    for (int k = 0; k < 3; ++k) {
        PlaceBubble(k, 10 + 30 * k, 20, 10, SlotColour(k));
    }
    const HGDIOBJ bitmap = GetCurrentObject(surface_.memoryDC, OBJ_BITMAP);
    const HGDIOBJ pen = GetCurrentObject(surface_.memoryDC, OBJ_PEN);
    const HGDIOBJ font = GetCurrentObject(surface_.memoryDC, OBJ_FONT);
    for (int i = 0; i < 3; ++i) {
        RenderFrame(surface_, world_);
        EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_BITMAP), surface_.frameBitmap);
        EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_PEN), GetStockObject(DC_PEN));
        EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_FONT), font);
    }
    ReleaseKeptObjects(surface_);
    EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_BITMAP), bitmap);
    EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_PEN), pen);
    EXPECT_EQ(surface_.frameBitmap, nullptr);

    // The DC deleted first: the bitmap it held can still be deleted after it.
    RenderFrame(surface_, world_);
    const HBITMAP kept = surface_.frameBitmap;
    ASSERT_NE(kept, nullptr);
    DeleteMemoryDC(surface_);
    ReleaseKeptObjects(surface_);
    EXPECT_EQ(GetObjectType(kept), 0u) << "the frame bitmap is gone";
}

}  // namespace
}  // namespace rendertest
