// Whole frames with the extreme bubbles that odd stored diameters give: the bubbles that cannot
// reach the frame are left out (their geometry is tested in tests/picture/reach_test.cpp), and
// everything else is still drawn.
#include <windows.h>

#include <climits>

#include <gtest/gtest.h>

#include "render/render_frame.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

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
