// Several windows at once: views with an origin each showing their part of one world, mirrors
// showing another window's frames centred, and the GDI objects each surface keeps for itself.
// The windows lie side by side on a screen large enough for them all (the test's own box is
// 2304 x 1024), since a window's pixels off the screen or under another window are not kept.
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_frame.h"
#include "render/gdi_seam.h"
#include "render/mirror_frame.h"
#include "render/render_frame.h"
#include "render/surface.h"
#include "render_fixture.h"
#include "sim_fixtures.h"
#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"

namespace rendertest {
namespace {

// The two monitors of the desk the saver spans: 1024 x 768 at the origin, 800 x 600 beside it.
constexpr int leftWidth = 1024, leftHeight = 768;
constexpr int rightX = 1024, rightWidth = 800, rightHeight = 600;
constexpr int spanWidth = rightX + rightWidth, spanHeight = leftHeight;

COLORREF Colour(int k) {
    return RGB(40 + 6 * k, 200 - 3 * k, 255 - 5 * k);
}

::testing::AssertionResult ScreenHolds(int width, int height) {
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w >= width && h >= height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen is " << w << " x " << h << ", the windows need " << width
                                         << " x " << height;
}

// A full-screen world of the given size, stepped until its bubbles are out and spread.
void StartBusyWorld(sim::World& w, int width, int height, std::uint32_t seed, int flashDuration) {
    simtest::RunStart start;  // diameter 50
    start.width = width;
    start.height = height;
    start.settings.flashDuration = flashDuration;
    start.seed = seed;
    simtest::StartRunningWorld(w, start, 2300);
}

class ViewTest : public RenderFixture {
protected:
    // The left window as the main view of a spanning world, the right one as the other
    // monitor's view of it, set up as the shell sets them up.
    Surface& OpenSpanningViews() {
        OpenWindow(leftWidth, leftHeight);
        sim::InitWorld(world_, spanWidth, spanHeight);
        surface_.viewWidth = leftWidth;
        surface_.viewHeight = leftHeight;
        Surface& right = OpenExtraWindow(rightX, 0, rightWidth, rightHeight);
        right.originX = rightX;
        right.viewWidth = rightWidth;
        right.viewHeight = rightHeight;
        right.textsShown = false;
        return right;
    }

    // Both windows against the whole world's frame, each cropped to its part.
    ::testing::AssertionResult EachShowsItsPart(const Surface& right, Frame* leftShown, Frame* rightShown) {
        const Frame whole = ReferenceFrame(world_, surface_.windowDC);
        *leftShown = Capture();
        *rightShown = CaptureWindow(right);
        ::testing::AssertionResult left = SamePixels(*leftShown, Crop(whole, 0, 0, leftWidth, leftHeight));
        if (!left) return ::testing::AssertionFailure() << "left window: " << left.message();
        ::testing::AssertionResult r = SamePixels(*rightShown, Crop(whole, rightX, 0, rightWidth, rightHeight));
        if (!r) return ::testing::AssertionFailure() << "right window: " << r.message();
        return ::testing::AssertionSuccess();
    }
};

// Bubbles placed by hand over the spanning world: each window shows exactly its part of the
// world's frame, a bubble across the boundary shows its two halves, one in each, and the part
// of the world below the smaller monitor shows nowhere.
TEST_F(ViewTest, EachWindowShowsItsPartOfTheWorld) {
    struct Placed {
        int left, top, side;
        bool inLeft, inRight;  // its colour shows in that window
    };
    struct Case {
        const char* name;
        std::vector<Placed> bubbles;
    };
    const Case cases[] = {
        {"one on each side", {{100, 100, 50, true, false}, {1300, 300, 50, false, true}}},
        {"outline across the boundary, glint on the left", {{1000, 200, 50, true, true}}},
        {"glint across the boundary", {{1005, 400, 50, true, true}}},
        {"below the smaller monitor", {{1400, 650, 50, false, false}, {1600, 580, 50, false, true}}},
        {"at the corner where both meet", {{990, 560, 70, true, true}, {20, 700, 50, true, false}}},
        {"large across both", {{700, 100, 600, true, true}}},
    };
    ASSERT_TRUE(ScreenHolds(rightX + rightWidth, leftHeight));
    Surface& right = OpenSpanningViews();
    UseFullScreenGlint(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < sim::slotCount; ++k) HideBubble(k);
        world_.spawnedCount = static_cast<int>(c.bubbles.size());
        for (size_t k = 0; k < c.bubbles.size(); ++k) {
            const Placed& p = c.bubbles[k];
            PlaceBubble(static_cast<int>(k), p.left, p.top, p.side, Colour(static_cast<int>(k)));
        }
        RenderFrame(surface_, world_);
        RenderFrame(right, world_);
        Frame leftShown, rightShown;
        EXPECT_TRUE(EachShowsItsPart(right, &leftShown, &rightShown));
        for (size_t k = 0; k < c.bubbles.size(); ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            const COLORREF colour = Colour(static_cast<int>(k));
            EXPECT_EQ(FindColour(leftShown, colour).count > 0, c.bubbles[k].inLeft);
            EXPECT_EQ(FindColour(rightShown, colour).count > 0, c.bubbles[k].inRight);
        }
    }
}

// Moving bubbles over the spanning world, some put across the boundary on purpose: the frames
// each window draws by their changed part leave both equal to their part of the whole frame.
TEST_F(ViewTest, ChangedPartInEachWindowEqualsTheWholeFrame) {
    struct Case {
        const char* name;
        int flashDuration;
        int captionOn;
        int overlayPeriod;  // the test overlay toggles every so many ticks; 0: never on
        int acrossPeriod;   // every so many ticks a bubble is put across the boundary
        int ticks;
    };
    const Case cases[] = {
        {"32 of 50 gliding", 0, 0, 0, 7, 200},
        {"flashing, texts on the main window only", 6, 1, 23, 11, 200},
    };
    ASSERT_TRUE(ScreenHolds(rightX + rightWidth, leftHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface& right = OpenSpanningViews();
        StartBusyWorld(world_, spanWidth, spanHeight, 4242u + static_cast<std::uint32_t>(c.ticks), c.flashDuration);
        world_.captionOn = c.captionOn;
        int partial[2] = {0, 0};
        for (int t = 1; t <= c.ticks; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            if (c.overlayPeriod != 0 && t % c.overlayPeriod == 0) world_.testOverlayOn ^= 1;
            sim::StepWorld(world_);
            if (t % c.acrossPeriod == 0) {
                sim::Bubble& b = world_.bubbles[(t / c.acrossPeriod) % sim::slotCount];
                const int side = b.right - b.left;
                b.left = rightX - side / 2 + t % 9 - 4;
                b.right = b.left + side;
            }
            RenderFrame(surface_, world_);
            RenderFrame(right, world_);
            partial[0] += !surface_.lastFrameWhole;
            partial[1] += !right.lastFrameWhole;
            Frame leftShown, rightShown;
            ASSERT_TRUE(EachShowsItsPart(right, &leftShown, &rightShown));
            PumpMessages();
        }
        EXPECT_GT(partial[0], c.ticks / 2) << "left frames drawn by their changed part";
        EXPECT_GT(partial[1], c.ticks / 2) << "right frames drawn by their changed part";
        TearDown();
    }
}

class MirrorTest : public RenderFixture {
protected:
    // The source as the main window of a 1024 x 768 world, and a mirror of the given size
    // beside it, its view the size of its window as the shell sets it.
    Surface& OpenSourceAndMirror(int width, int height) {
        OpenWindow(leftWidth, leftHeight);
        Surface& mirror = OpenExtraWindow(rightX, 0, width, height);
        mirror.viewWidth = width;
        mirror.viewHeight = height;
        mirror.textsShown = false;
        return mirror;
    }
};

// What a mirror of the given size shows of a frame: the frame centred, black around it.
Frame Centred(const Frame& f, int width, int height) {
    return Crop(f, -(width - f.width) / 2, -(height - f.height) / 2, width, height);
}

// Whether the source pixel (x, y) lay in a box the source's last frame sent to its window.
bool InChangedBox(const Surface& source, int x, int y) {
    if (source.lastFrameWhole) return true;
    for (int i = 0; i < source.changedBoxCount; ++i) {
        const PixelBox& b = source.changedBoxes[i];
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    }
    return false;
}

enum class Step {
    Tick,          // the world steps: part of the frame changes
    Still,         // nothing changes: the source sends nothing
    SourceWhole,   // the source draws its whole frame
    MirrorWhole,   // the mirror is told its window may not show the last frame
};

// Over frames of the source that change in part, whole frames and frames that change nothing,
// the mirror equals the source's frame centred pixel for pixel, black margins included; after
// a frame sent in part it has copied only the source's boxes: a marked pixel of the mirror's
// outside them is still there.
TEST_F(MirrorTest, MirrorShowsTheSourceFrameCentred) {
    struct Case {
        const char* name;
        int width, height;
        int markX, markY;  // a mirror pixel marked before each frame
    };
    const Case cases[] = {
        {"larger: black margins, the frame in the middle", 1280, 1024, 3, 1020},
        {"smaller: the frame's middle part", 800, 600, 799, 599},
    };
    std::vector<Step> steps = {Step::Tick, Step::Tick, Step::Still};
    for (int i = 0; i < 12; ++i) steps.push_back(Step::Tick);
    steps.push_back(Step::SourceWhole);
    for (int i = 0; i < 6; ++i) steps.push_back(Step::Tick);
    steps.push_back(Step::MirrorWhole);
    for (int i = 0; i < 6; ++i) steps.push_back(Step::Tick);

    ASSERT_TRUE(ScreenHolds(rightX + 1280, 1024));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface& mirror = OpenSourceAndMirror(c.width, c.height);
        StartBusyWorld(world_, leftWidth, leftHeight, 777u, 5);
        const int sourceX = c.markX - (c.width - leftWidth) / 2;
        const int sourceY = c.markY - (c.height - leftHeight) / 2;

        RenderFrame(surface_, world_);
        MirrorFrame(mirror, surface_);
        EXPECT_TRUE(SamePixels(CaptureWindow(mirror), Centred(Capture(), c.width, c.height))) << "first frame";

        int partial = 0, markKept = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            if (steps[i] == Step::Tick) sim::StepWorld(world_);
            if (steps[i] == Step::SourceWhole) RedrawWholeFrameNext(surface_);
            if (steps[i] == Step::MirrorWhole) RedrawWholeFrameNext(mirror);
            SetPixel(mirror.windowDC, c.markX, c.markY, sentinelColour);
            RenderFrame(surface_, world_);
            MirrorFrame(mirror, surface_);
            EXPECT_EQ(surface_.lastFrameWhole, steps[i] == Step::SourceWhole);
            const Frame source = Capture();
            Frame shown = CaptureWindow(mirror);
            const bool copiedThere = steps[i] == Step::MirrorWhole || InChangedBox(surface_, sourceX, sourceY);
            const Frame expected = Centred(source, c.width, c.height);
            if (!copiedThere) {
                EXPECT_EQ(shown.At(c.markX, c.markY), sentinelColour) << "a pixel outside the boxes was copied";
                ++markKept;
                // The mark left there is the one pixel the mirror may differ in from the frame.
                SetPixel(mirror.windowDC, c.markX, c.markY, expected.At(c.markX, c.markY));
                shown = CaptureWindow(mirror);
            }
            ASSERT_TRUE(SamePixels(shown, expected));
            ASSERT_TRUE(SamePixels(source, ReferenceFrame(world_, surface_.windowDC)));
            partial += !surface_.lastFrameWhole && steps[i] == Step::Tick;
            PumpMessages();
        }
        EXPECT_GT(partial, 10) << "frames the source sent in part";
        EXPECT_GT(markKept, 10) << "frames where the mirror copied only the boxes";
        TearDown();
    }
}

// A source without a frame to show, not yet drawn or its memory DC deleted after a frame
// bitmap that could not be made: the mirror draws nothing, its paint copy neither.
TEST_F(MirrorTest, MirrorOfASourceWithoutAFrameDrawsNothing) {
    struct Case {
        const char* name;
        bool goodFrameFirst;  // the source draws a frame (and the mirror shows it) first
        bool failFrame;       // the source's next frame bitmap cannot be made
    };
    const Case cases[] = {
        {"the source has not drawn yet", false, false},
        {"frame bitmap failed at the first frame", false, true},
        {"frame bitmap failed when the size changed", true, true},
    };
    ASSERT_TRUE(ScreenHolds(rightX + 800, 768));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface& mirror = OpenSourceAndMirror(800, 600);
        StartBusyWorld(world_, leftWidth, leftHeight, 99u, 0);
        InstallCountingSeam();
        if (c.goodFrameFirst) {
            RenderFrame(surface_, world_);
            MirrorFrame(mirror, surface_);
            ASSERT_TRUE(SamePixels(CaptureWindow(mirror), Centred(Capture(), 800, 600)));
            HBRUSH sentinel = CreateSolidBrush(sentinelColour);
            const RECT all{0, 0, 800, 600};
            FillRect(mirror.windowDC, &all, sentinel);
            DeleteObject(sentinel);
            world_.screenWidth = leftWidth - 10;
        }
        if (c.failFrame) {
            seamLog.failFrameBitmap = true;
            RenderFrame(surface_, world_);
            ASSERT_EQ(surface_.memoryDC, nullptr);
        }
        for (int i = 0; i < 3; ++i) {
            if (i == 1) RedrawWholeFrameNext(mirror);
            MirrorFrame(mirror, surface_);
        }
        const RECT all{0, 0, 800, 600};
        CopyMirroredFrame(mirror, surface_, mirror.windowDC, all);
        EXPECT_EQ(FindColour(CaptureWindow(mirror), sentinelColour).count, 800 * 600) << "the mirror drew";
        TearDown();
    }
}

class ViewResourcesTest : public RenderFixture {};

// What a surface keeps between frames, as the renderer made it.
std::set<HGDIOBJ> KeptBy(const Surface& s) {
    std::set<HGDIOBJ> kept{s.frameBitmap, s.glintBitmap, s.glintDC, s.changedArea, s.boxArea};
    if (s.captionFont != nullptr) kept.insert(s.captionFont);
    return kept;
}

// Two surfaces drawing their own worlds: each keeps its own objects over many frames (the
// main one also the caption's font) and nothing else is made or stays alive; releasing one
// takes exactly its objects and memory DC, and the other draws on, right, with its own.
TEST_F(ViewResourcesTest, EachSurfaceKeepsItsOwnObjects) {
    ASSERT_TRUE(ScreenHolds(rightX + rightWidth, leftHeight));
    OpenWindow(leftWidth, leftHeight);
    Surface& other = OpenExtraWindow(rightX, 0, rightWidth, rightHeight);
    other.viewWidth = rightWidth;
    other.viewHeight = rightHeight;
    other.textsShown = false;
    StartBusyWorld(world_, leftWidth, leftHeight, 31u, 6);
    world_.captionOn = 1;
    world_.testOverlayOn = 1;
    sim::World otherWorld{};
    StartBusyWorld(otherWorld, rightWidth, rightHeight, 32u, 6);
    otherWorld.captionOn = 1;  // not shown there: its surface shows no texts

    InstallCountingSeam();
    RenderFrame(surface_, world_);
    RenderFrame(other, otherWorld);
    ASSERT_EQ(seamLog.bitmapsMade, 2);
    ASSERT_EQ(seamLog.glintsLoaded, 2);
    ASSERT_EQ(seamLog.dcsMade, 2);
    ASSERT_EQ(seamLog.regionsMade, 4);
    ASSERT_EQ(seamLog.fontsMade, 1) << "only the main window draws the caption";
    const std::set<HGDIOBJ> keptMain = KeptBy(surface_);
    const std::set<HGDIOBJ> keptOther = KeptBy(other);
    ASSERT_EQ(keptMain.size(), 6u);
    ASSERT_EQ(keptOther.size(), 5u);
    std::set<HGDIOBJ> both = keptMain;
    both.insert(keptOther.begin(), keptOther.end());
    ASSERT_EQ(both.size(), 11u) << "the surfaces share an object";
    ASSERT_EQ(seamLog.alive, both);

    constexpr int frames = 400;
    for (int i = 1; i <= frames; ++i) {
        sim::StepWorld(world_);
        sim::StepWorld(otherWorld);
        RenderFrame(surface_, world_);
        RenderFrame(other, otherWorld);
        if (seamLog.alive != both || KeptBy(surface_) != keptMain || KeptBy(other) != keptOther ||
            seamLog.ObjectsMade() != 11) {
            FAIL() << "frame " << i << ": " << seamLog.alive.size() << " live objects, " << seamLog.ObjectsMade()
                   << " objects made";
        }
        if ((i & 63) == 0) PumpMessages();
    }
    EXPECT_EQ(seamLog.objectsDeleted, 0);
    EXPECT_EQ(seamLog.dcsDeleted, 0);
    EXPECT_TRUE(seamLog.strayDeletes.empty());
    sim::World withoutTexts = otherWorld;
    withoutTexts.captionOn = 0;
    EXPECT_TRUE(SamePixels(CaptureWindow(other), ReferenceFrame(withoutTexts, other.windowDC)));

    // The other window's run stops: its objects and memory DC go, the main surface's stay.
    const SeamLog before = seamLog;
    const HDC otherMemoryDC = other.memoryDC;
    CloseSurface(other);
    EXPECT_EQ(seamLog.alive, keptMain);
    EXPECT_EQ(seamLog.objectsDeleted, before.objectsDeleted + 4) << "frame bitmap, glint and two regions";
    EXPECT_EQ(seamLog.dcsDeleted, before.dcsDeleted + 2) << "the glint's DC and the memory DC";
    EXPECT_EQ(seamLog.lastDeletedDC, otherMemoryDC);
    EXPECT_EQ(other.memoryDC, nullptr);
    EXPECT_TRUE(seamLog.strayDeletes.empty());

    for (int i = 1; i <= 50; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + " after the release");
        sim::StepWorld(world_);
        RenderFrame(surface_, world_);
        ASSERT_EQ(KeptBy(surface_), keptMain);
        ASSERT_EQ(seamLog.alive, keptMain);
        ASSERT_TRUE(SamePixels(Capture(), ReferenceFrame(world_, surface_.windowDC)));
    }
    EXPECT_EQ(seamLog.bitmapsMade, before.bitmapsMade);
    EXPECT_EQ(seamLog.glintsLoaded, before.glintsLoaded);
    EXPECT_EQ(seamLog.dcsMade, before.dcsMade);
    EXPECT_EQ(seamLog.regionsMade, before.regionsMade);
    EXPECT_TRUE(seamLog.strayDeletes.empty());
}

}  // namespace
}  // namespace rendertest
