// GDI objects over a long run: what a steady-state frame makes, that nothing leaks, and
// that the renderer outlives a run longer than the process's GDI handle limit.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class RenderResourcesTest : public RenderFixture {
protected:
    // The busiest preview there is: caption, overlay, 32 bubbles in a grid of 18 x 27 cells.
    void OpenBusyPreview() {
        OpenWindow(previewWidth, previewHeight);
        UsePreviewGlint();
        world_.captionOn = 1;
        world_.testOverlayOn = 1;
        world_.spawnedCount = 32;
        for (int k = 0; k < sim::slotCount; ++k) {
            PlaceBubble(k, CellX(k), CellY(k), 10, BaseColour(k));
        }
    }
    static int CellX(int k) { return 3 + (k % 8) * 18; }
    static int CellY(int k) { return 2 + (k / 8) * 27; }
    static COLORREF BaseColour(int k) { return RGB(40 + 6 * k, 200 - 3 * k, 255 - 5 * k); }

    // One tick's worth of change: every third bubble flashes white on odd frames, the
    // counters move, one bubble wanders within its cell.
    void Tick(int frame) {
        for (int k = 0; k < sim::slotCount; k += 3) {
            world_.bubbles[k].colour = (frame & 1) ? white : BaseColour(k);
        }
        world_.bubbles[frame % sim::slotCount].lastOverlap = frame % 12;
        world_.stuckCount = frame;
        world_.elapsedMinutes = static_cast<std::uint32_t>(frame / 1200);
        PlaceBubble(5, CellX(5) + frame % 5, CellY(5) + frame % 7, 10, world_.bubbles[5].colour);
    }

    // Each drawn slot shows its current colour in its own cell.
    ::testing::AssertionResult EverySlotShows(const Frame& f) {
        for (int k = 0; k < sim::slotCount; ++k) {
            const sim::Bubble& b = world_.bubbles[k];
            if (!HasColourIn(f, b.colour, b.left, b.top, b.right - 1, b.bottom - 1)) {
                return ::testing::AssertionFailure() << "slot " << k << " is missing";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// Everything is made at the first frame and kept until ReleaseKeptObjects: the frame
// bitmap, the glint with its DC, the two regions of the changed area and the caption's font.
// The set of live objects is checked after every frame, so an object made or leaked per frame
// fails at the first frame that makes it; a leak outside the seam is what the handle-limit
// test below catches.
TEST_F(RenderResourcesTest, SteadyStateMakesNoObject) {
    OpenBusyPreview();
    InstallCountingSeam();
    RenderFrame(surface_, world_);
    ASSERT_EQ(seamLog.bitmapsMade, 1);
    ASSERT_EQ(seamLog.glintsLoaded, 1);
    ASSERT_EQ(seamLog.dcsMade, 1);
    ASSERT_EQ(seamLog.regionsMade, 2);
    ASSERT_EQ(seamLog.fontsMade, 1);
    ASSERT_EQ(seamLog.alive.size(), 6u) << "frame bitmap, glint, glint DC, two regions and the caption font kept";
    const std::set<HGDIOBJ> kept = seamLog.alive;

    constexpr int frames = 600;
    for (int i = 1; i <= frames; ++i) {
        Tick(i);
        RenderFrame(surface_, world_);
        if (seamLog.alive != kept || seamLog.ObjectsMade() != 6) {
            FAIL() << "frame " << i << ": " << seamLog.alive.size() << " live objects, " << seamLog.ObjectsMade()
                   << " objects made";
        }
    }
    EXPECT_EQ(seamLog.objectsDeleted, 0);
    EXPECT_EQ(seamLog.dcsDeleted, 0);
    EXPECT_TRUE(seamLog.strayDeletes.empty());
    EXPECT_TRUE(EverySlotShows(Capture()));

    ReleaseKeptObjects(surface_);
    EXPECT_TRUE(seamLog.alive.empty());
    EXPECT_TRUE(seamLog.strayDeletes.empty());
    ReleaseKeptObjects(surface_);  // twice is harmless
    EXPECT_EQ(seamLog.objectsDeleted, 5) << "frame bitmap, glint, two regions and the font";
    EXPECT_EQ(seamLog.dcsDeleted, 1) << "the glint's DC";
}

// Pens made until CreatePen refuses (or a bound is reached): the process's free GDI handles.
std::vector<HPEN> TakeGdiHandles(int bound) {
    std::vector<HPEN> pens;
    pens.reserve(bound);
    while (static_cast<int>(pens.size()) < bound) {
        HPEN p = CreatePen(PS_SOLID, 1, RGB(pens.size() & 0xFF, (pens.size() >> 8) & 0xFF, 7));
        if (p == nullptr) {
            break;
        }
        pens.push_back(p);
    }
    return pens;
}

void GiveBack(std::vector<HPEN>& pens) {
    for (HPEN p : pens) {
        DeleteObject(p);
    }
    pens.clear();
}

int FreeGdiHandles(int bound) {
    std::vector<HPEN> pens = TakeGdiHandles(bound);
    const int n = static_cast<int>(pens.size());
    GiveBack(pens);
    return n;
}

// A run of more frames than the process has GDI handles left. All but a few thousand
// handles are taken first, so that a frame leaking any object, made through the seam or
// not, would exhaust them; the number of free handles before and after the run shows any
// leak directly. Afterwards the process can still make objects and the frame is whole.
TEST_F(RenderResourcesTest, RunLongerThanTheFreeGdiHandles) {
    OpenBusyPreview();
    RenderFrame(surface_, world_);  // the kept objects exist before the count
    constexpr int bound = 200000;
    const int free = FreeGdiHandles(bound);
    ASSERT_LT(free, bound) << "this platform has no GDI handle limit to run against";
    constexpr int leftFree = 1500;
    constexpr int frames = 2 * leftFree;
    ASSERT_GT(free, leftFree);
    std::vector<HPEN> reserved = TakeGdiHandles(free - leftFree);
    ASSERT_EQ(FreeGdiHandles(bound), leftFree);

    for (int i = 1; i <= frames; ++i) {
        Tick(i);
        RenderFrame(surface_, world_);
        if ((i & 255) == 0) {
            PumpMessages();
        }
    }
    const int freeAfter = FreeGdiHandles(bound);
    ASSERT_NE(surface_.memoryDC, nullptr) << "the frame bitmap could not be made at some frame";
    const Frame last = Capture();
    GiveBack(reserved);

    EXPECT_EQ(freeAfter, leftFree) << "handles lost over " << frames << " frames";
    EXPECT_TRUE(EverySlotShows(last));
    EXPECT_GT(FindColour(last, 0xA0A0A0).count, 20) << "overlay";
    EXPECT_GT(FindColour(last, 0xA0FFFF).count, 20) << "caption";

    // The same world drawn by a renderer that starts afresh gives the same picture.
    ReleaseKeptObjects(surface_);
    const Frame fresh = RenderAndCapture();
    int changed = 0;
    for (size_t i = 0; i < fresh.pixels.size(); ++i) {
        changed += fresh.pixels[i] != last.pixels[i];
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(FreeGdiHandles(bound), free) << "the process can make as many objects as before";
}

}  // namespace
}  // namespace rendertest
