// The glint stamped from the kept DC gives the very pixels DrawStateA gave: whole frames of
// the same worlds drawn both ways, every pixel compared, glints across the edges and corners,
// over outlines and over each other, and the preview's one-pixel glint.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "reference_frame.h"
#include "render/render_frame.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class GlintStampTest : public RenderFixture {};

struct Placement {
    int left, top, side;
};

struct StampCase {
    const char* name;
    bool preview;  // 150 x 110 with the caption and the 1 x 1 glint; else 1024 x 768 with 13 x 12
    int diameter;  // full screen: the glint offset is diameter / 5
    std::vector<Placement> bubbles;
};

COLORREF Colour(int k) {
    return RGB(40 + 6 * k, 200 - 3 * k, 255 - 5 * k);
}

TEST_F(GlintStampTest, SamePixelsAsDrawState) {
    const int w = fullWidth, h = fullHeight;
    const int pw = previewWidth, ph = previewHeight;
    const StampCase cases[] = {
        // Diameter 50: the glint box starts 10 pixels in, so these put it across the edge.
        {"left edge", false, 50, {{-15, 300, 50}}},
        {"top edge", false, 50, {{400, -14, 50}}},
        {"right edge", false, 50, {{w - 16, 200, 50}}},
        {"bottom edge", false, 50, {{600, h - 15, 50}}},
        {"four corners", false, 50, {{-17, -16, 50}, {w - 15, -13, 50}, {-12, h - 17, 50}, {w - 14, h - 14, 50}}},
        {"glint wholly beyond an edge, outline inside", false, 50, {{-24, 100, 50}, {w - 10, 500, 50}}},
        {"overlapping glints", false, 50, {{300, 300, 50}, {305, 304, 50}, {309, 297, 50}, {302, 309, 50}}},
        {"small bubbles: glint boxes over their own and others' outlines", false, 16,
         {{100, 100, 16}, {108, 104, 16}, {112, 96, 16}, {97, 110, 16}, {104, 104, 30}}},
        {"large circles crossing glints", false, 50, {{500, 400, 120}, {540, 430, 50}, {560, 380, 80}}},
        {"preview: one-pixel glints on outlines", true, 10, {{20, 20, 60}, {15, 45, 10}, {70, 40, 10}, {30, 10, 10}}},
        {"preview: edges and corners", true, 10,
         {{-5, -5, 10}, {pw - 6, -5, 10}, {-5, ph - 6, 10}, {pw - 6, ph - 6, 10}, {-7, 50, 10}, {70, ph - 4, 10}}},
        {"preview: over the caption", true, 10, {{60, ph - 18, 10}, {66, ph - 16, 10}, {72, ph - 14, 10}}},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.preview) {
            OpenWindow(previewWidth, previewHeight);
            UsePreviewGlint();
            world_.captionOn = 1;
        } else {
            OpenWindow(fullWidth, fullHeight);
            UseFullScreenGlint(c.diameter);
        }
        world_.spawnedCount = static_cast<int>(c.bubbles.size());
        for (size_t k = 0; k < c.bubbles.size(); ++k) {
            PlaceBubble(static_cast<int>(k), c.bubbles[k].left, c.bubbles[k].top, c.bubbles[k].side,
                        Colour(static_cast<int>(k)));
        }
        const Frame shown = RenderAndCapture();
        const Frame reference = ReferenceFrame(world_, surface_.windowDC);
        // Every case but the one whose glints lie beyond the field shows some.
        if (!c.preview && c.bubbles[0].left != -24) {
            EXPECT_GT(FindColour(reference, white).count, 0) << "the case shows glints";
        }
        EXPECT_TRUE(SamePixels(shown, reference));
        TearDown();
    }
}

// All 32 slots scattered at random over a small field, so that glints, outlines and the
// field's edges meet in every way; many worlds, each drawn both ways.
TEST_F(GlintStampTest, SamePixelsInCrowdedWorlds) {
    OpenWindow(200, 150);
    UseFullScreenGlint(24);
    world_.spawnedCount = 32;
    std::uint32_t state = 12345;
    auto next = [&state](int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int k = 0; k < sim::slotCount; ++k) {
            const int side = 8 + next(40);
            PlaceBubble(k, next(240) - 30, next(190) - 30, side, Colour(k));
        }
        ReleaseKeptObjects(surface_);  // a whole frame each time
        const Frame shown = RenderAndCapture();
        ASSERT_TRUE(SamePixels(shown, ReferenceFrame(world_, surface_.windowDC)));
    }
}

}  // namespace
}  // namespace rendertest
