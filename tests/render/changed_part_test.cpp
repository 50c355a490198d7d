// Frames drawn from the kept frame, only where something changed, leave the window exactly
// as whole frames would: hundreds of ticks of busy worlds, the window compared with the
// whole frame after each one.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "reference_frame.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render_fixture.h"
#include "sim_fixtures.h"
#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class ChangedPartTest : public RenderFixture {};

struct BusyCase {
    const char* name;
    int width, height;  // the world; the preview case sets its own 150 x 110
    bool preview;
    int diameter;
    int bubbleCount;
    int flashDuration;
    int warmUpTicks;    // stepped before the first frame, so that the field is full
    int ticks;          // each followed by a frame and the comparison
    int overlayPeriod;  // the test overlay toggles every so many ticks; 0: never on
    int edgePeriod;     // every so many ticks a bubble is put across an edge or corner; 0: never
    int skipPeriod;     // every so many ticks three steps pass without a frame; 0: never
    bool expectPartial; // some frames must go by the changed part alone
};

// Puts slot k across one of the field's four edges or corners, as far out as its glint allows.
void PutAcrossEdge(sim::World& w, int k, int which) {
    sim::Bubble& b = w.bubbles[k];
    const int side = b.right - b.left;
    const int out = w.glintOffset + 3;
    const int xs[] = {-out, w.screenWidth - side + out, w.screenWidth / 2, w.screenWidth / 3};
    const int ys[] = {-out, w.screenHeight - side + out, -out, w.screenHeight - side + out};
    b.left = xs[which % 4];
    b.top = ys[(which / 4 + which) % 4];
    b.right = b.left + side;
    b.bottom = b.top + side;
}

TEST_F(ChangedPartTest, WindowEqualsTheWholeFrameAfterEveryTick) {
    const BusyCase cases[] = {
        {"full screen, 32 of 50, flashing, overlay toggling, edges", 1024, 768, false, 50, 32, 6, 2300, 200, 23, 31,
         9, true},
        {"640 x 480, 40 of 30 (count above the slots), flashing", 640, 480, false, 30, 40, 4, 1500, 300, 41, 17, 13,
         true},
        {"crowded 320 x 200, 32 of 30", 320, 200, false, 30, 32, 8, 1400, 250, 37, 19, 11, false},
        {"small bubbles, glint boxes past the circles", 400, 300, false, 16, 32, 3, 900, 250, 0, 13, 7, true},
        {"preview from its start", 0, 0, true, 10, 32, 2, 0, 400, 0, 29, 23, true},
    };
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World& w = world_;
        simtest::RunStart start;
        start.preview = c.preview;
        start.width = c.preview ? previewWidth : c.width;
        start.height = c.preview ? previewHeight : c.height;
        start.settings.bubbleCount = c.bubbleCount;
        start.settings.diameter = c.diameter;
        start.settings.flashDuration = c.flashDuration;
        start.seed = 2024u + static_cast<std::uint32_t>(c.ticks);
        OpenWindow(start.width, start.height);
        simtest::StartRunningWorld(w, start, c.warmUpTicks);

        int partialFrames = 0;
        for (int t = 1; t <= c.ticks; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            if (c.overlayPeriod != 0 && t % c.overlayPeriod == 0) w.testOverlayOn ^= 1;
            if (c.edgePeriod != 0 && t % c.edgePeriod == 0 && w.spawnedCount > 0) {
                PutAcrossEdge(w, (t / c.edgePeriod) % std::min(w.spawnedCount, sim::slotCount), t / c.edgePeriod);
            }
            if (c.skipPeriod != 0 && t % c.skipPeriod == 0) {
                for (int s = 0; s < 3; ++s) sim::StepWorld(w);  // ticks without a frame
            }
            sim::StepWorld(w);

            // A marked pixel in a corner that both frames leave black: a whole frame blackens
            // it, a frame of the changed part alone leaves it unless the change reaches it.
            const Frame reference = ReferenceFrame(world_, surface_.windowDC);
            const Frame before = Capture();
            int markX = -1, markY = -1;
            for (const POINT& p : {POINT{reference.width - 1, 0}, POINT{0, reference.height - 1},
                                   POINT{reference.width - 1, reference.height - 1}}) {
                if (markX < 0 && reference.At(p.x, p.y) == black && before.At(p.x, p.y) == black) {
                    markX = p.x;
                    markY = p.y;
                }
            }
            if (markX >= 0) SetPixel(surface_.windowDC, markX, markY, sentinelColour);

            RenderFrame(surface_, world_);
            Frame shown = Capture();
            if (markX >= 0 && shown.At(markX, markY) == sentinelColour) {
                ++partialFrames;
                SetPixel(surface_.windowDC, markX, markY, black);
                shown.pixels[static_cast<size_t>(markY) * shown.width + markX] = black;
            }
            ASSERT_TRUE(SamePixels(shown, reference));
            PumpMessages();
        }
        if (c.expectPartial) {
            EXPECT_GT(partialFrames, c.ticks / 10) << "frames drawn by their changed part alone";
        }
        TearDown();
    }
}

// A window that was covered or scribbled over is whole again from the kept frame, and the
// next frame by changed part alone still leaves it right.
TEST_F(ChangedPartTest, ShownFrameCopiesBackAnyArea) {
    OpenWindow(fullWidth, fullHeight);
    sim::World& w = world_;
    simtest::RunStart start;
    start.seed = 7;
    simtest::StartRunningWorld(w, start, 2200);
    w.testOverlayOn = 1;
    RenderFrame(surface_, world_);
    const Frame frame = Capture();

    struct Area {
        const char* name;
        RECT rect;
    };
    const Area areas[] = {
        {"whole window", {0, 0, fullWidth, fullHeight}},
        {"a middle strip", {100, 200, 900, 260}},
        {"beyond the frame", {fullWidth - 50, fullHeight - 50, fullWidth + 300, fullHeight + 300}},
        {"the overlay's corner", {0, 0, 40, 30}},
    };
    HBRUSH sentinel = CreateSolidBrush(sentinelColour);
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        FillRect(surface_.windowDC, &a.rect, sentinel);
        CopyShownFrame(surface_, surface_.windowDC, a.rect);
        EXPECT_TRUE(SamePixels(Capture(), frame));
    }
    DeleteObject(sentinel);

    sim::StepWorld(w);
    RenderFrame(surface_, world_);
    EXPECT_TRUE(SamePixels(Capture(), ReferenceFrame(world_, surface_.windowDC)));

    // Nothing is copied once the kept objects are gone.
    ReleaseKeptObjects(surface_);
    const RECT corner{0, 0, 20, 20};
    HBRUSH marker = CreateSolidBrush(sentinelColour);
    FillRect(surface_.windowDC, &corner, marker);
    DeleteObject(marker);
    CopyShownFrame(surface_, surface_.windowDC, corner);
    EXPECT_EQ(Capture().At(5, 5), sentinelColour);
}

}  // namespace
}  // namespace rendertest
