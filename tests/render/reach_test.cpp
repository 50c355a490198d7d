// Bubbles that cannot reach the frame are left out, and nothing that can is: the geometry
// itself, and whole frames with the extreme bubbles that odd stored diameters give.
#include <windows.h>

#include <climits>

#include <gtest/gtest.h>

#include "render/reach.h"
#include "render/render_frame.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

TEST(OutlineReach, LeavesOutOnlyWhatCannotShow) {
    struct Case {
        const char* name;
        std::int32_t left, top, right, bottom;
        bool reaches;
    };
    const Case cases[] = {
        {"inside", 100, 100, 150, 150, true},
        {"one pixel outside on the left", -1, 51, 49, 101, true},
        {"only its rightmost pixels inside", -49, 300, 1, 350, true},
        {"wholly left of the frame", -60, 300, -5, 355, false},
        {"wholly below the frame", 100, 771, 150, 821, false},
        {"a point", 10, 10, 10, 10, true},
        {"a point outside", -10, -10, -10, -10, false},
        {"parked slot's point", 0, 1000, 0, 1000, false},
        {"large, crossing the frame", 0, 0, 5000, 5000, true},
        {"huge at the corner, frame in its corner gap", 0, 0, INT_MAX, INT_MAX, false},
        {"ten million at the corner", 0, 0, 10000000, 10000000, false},
        {"most negative diameter at the corner", 0, 0, INT_MIN, INT_MIN, false},
        {"negative diameter at the corner", 0, 0, -50, -50, false},
        {"negative diameter reaching in", 40, 40, -10, -10, true},
        {"frame wholly inside a huge circle", -1000000, -1000000, 1001024, 1000768, false},
        {"huge circle through the frame's centre", 512 - 2000000, 384 - 1000000, 512, 384 + 1000000, true},
        {"circle around the frame, its corners just inside", -129, -257, 1153, 1025, true},
        {"circle well around the frame", -200, -328, 1224, 1096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutlineCanReachFrame(c.left, c.top, c.right, c.bottom, 1024, 768), c.reaches);
    }
    EXPECT_FALSE(OutlineCanReachFrame(0, 0, 50, 50, 0, 768)) << "a frame without pixels";
}

TEST(GlintReach, LeavesOutOnlyWhatCannotShow) {
    struct Case {
        const char* name;
        std::int32_t x, y, glintWidth, glintHeight;
        bool reaches;
    };
    const Case cases[] = {
        {"inside", 110, 110, 13, 12, true},
        {"partly left", -12, 5, 13, 12, true},
        {"just left of the frame", -14, 5, 13, 12, false},
        {"drawn size 0 stamps the whole bitmap", -12, 5, 0, 0, true},
        {"right of the frame", 163, 5, 1, 1, false},
        {"far below", 5, INT_MAX, 13, 12, false},
        {"far above", 5, INT_MIN, 13, 12, false},
        {"negative drawn size", 149, 109, -5, -5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlintCanReachFrame(c.x, c.y, c.glintWidth, c.glintHeight, 150, 110), c.reaches);
    }
}

class ExtremeBubblesTest : public RenderFixture {};

// Stored diameters far beyond the screen put squares millions of pixels wide at the
// spawn corner; the frame stays drawable and the ordinary bubbles in it are still drawn.
TEST_F(ExtremeBubblesTest, FramesWithHugeBubblesStillDrawTheOthers) {
    const std::int32_t sides[] = {INT_MIN, INT_MIN + 1, -1073741824, -100000000, 10000000, 100000000,
                                  1073741824, INT_MAX};
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    const COLORREF colour = RGB(30, 220, 90);
    for (const std::int32_t side : sides) {
        SCOPED_TRACE(side);
        sim::Bubble& huge = world_.bubbles[0];
        huge.left = 0;
        huge.top = 0;
        huge.right = side;
        huge.bottom = side;
        huge.colour = RGB(255, 0, 0);
        PlaceBubble(1, 400, 300, 50, colour);
        world_.spawnedCount = 2;
        Frame f;
        for (int frame = 0; frame < 5; ++frame) {
            f = RenderAndCapture();
        }
        EXPECT_TRUE(HasColourIn(f, colour, 400, 300, 450, 350));
        EXPECT_TRUE(GlintAt(f, 400 + world_.glintOffset, 300 + world_.glintOffset));
        EXPECT_FALSE(HasColourIn(f, RGB(255, 0, 0), 0, 0, fullWidth - 1, fullHeight - 1));
    }
}

// A circle far larger than the frame whose outline crosses it is still drawn.
TEST_F(ExtremeBubblesTest, LargeOutlineCrossingTheFrameIsDrawn) {
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    sim::Bubble& big = world_.bubbles[0];
    big.left = 0;
    big.top = 0;
    big.right = 3000;
    big.bottom = 3000;
    big.colour = RGB(255, 0, 0);
    world_.spawnedCount = 1;
    const Frame f = RenderAndCapture();
    // Centre (1500, 1500), radius 1500: the outline crosses the frame's bottom edge near
    // x = 191 and its right edge near y = 78.
    EXPECT_TRUE(HasColourIn(f, RGB(255, 0, 0), 150, 700, 260, 767));
    EXPECT_TRUE(HasColourIn(f, RGB(255, 0, 0), 1000, 50, 1023, 110));
}

}  // namespace
}  // namespace rendertest
