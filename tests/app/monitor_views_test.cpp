// The other monitors' windows coming and going while the saver draws: a window made after
// others went starts from an empty surface and owns only what it makes, so every window's
// frame shows its own world and no two windows share a drawing object. Driven in-process
// beside the running saver window on hand-made layouts, whose windows lie beyond the test
// screen; each frame is read from its window's memory DC.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/monitor_layout.h"
#include "app/monitor_windows.h"
#include "app/views.h"
#include "app_test_support.h"
#include "pixel_readback.h"
#include "render/render_frame.h"
#include "render/surface.h"
#include "sim/modes.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

using app_test::DispatchPending;

constexpr wchar_t saverClassName[] = L"SaverUnderChangingMonitors";

constexpr std::int32_t storedCount = 32;
constexpr std::int32_t storedDiameter = 40;
// No flash: a flashing outline is white as the glint is, and the glint's pixels are counted.
constexpr std::int32_t storedFlash = 0;
constexpr std::uint32_t fixedSeed = 7;
constexpr int framesPerStep = 20;
// The spanning world's bubbles enter at its top-left corner, on the primary; after this many
// steps they have spread over the monitors beside it.
constexpr int spanningSpreadSteps = 3000;

// One layout of the monitors beyond the primary, and frames drawn after the change to it.
struct LayoutStep {
    const char* name;
    std::vector<RECT> others;
};

struct SequenceCase {
    const char* name;
    MonitorMode mode;
    std::vector<LayoutStep> steps;
};

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

MonitorLayout LayoutOf(const RECT& primary, const std::vector<RECT>& others) {
    MonitorLayout layout;
    layout.monitors[0] = {primary, true};
    for (const RECT& r : others) layout.monitors[++layout.count] = {r, false};
    ++layout.count;
    OrderMonitors(layout);
    return layout;
}

// The stored settings, a fixed seed and no timer: the spanning world started as a run over
// the given monitors starts it, the same bubbles every time.
struct NoContext {};
void TakeStoredSettings(sim::World& w, NoContext&) {
    w.settings = {storedCount, storedDiameter, storedFlash, static_cast<std::int32_t>(MonitorMode::Spanning)};
}
std::uint32_t FixedSeed(NoContext&) {
    return fixedSeed;
}
void NoTimer(sim::World&, NoContext&) {}

void StartSpanningWorld(const MonitorLayout& layout) {
    View& main = MainView();
    sim::InitWorld(main.world, layout.bounds.right - layout.bounds.left, layout.bounds.bottom - layout.bounds.top);
    NoContext none;
    sim::StartFullScreenWorld(main.world, sim::StartSteps<NoContext>{TakeStoredSettings, FixedSeed, NoTimer, none});
    FitMainViewToMode(main, layout);
    for (int t = 0; t < spanningSpreadSteps; ++t) sim::StepWorld(main.world);
}

struct FrameCount {
    int lit = 0;    // pixels not black
    int white = 0;  // the glints' pixels, with no flash the only white ones
};

FrameCount Count(const std::vector<COLORREF>& pixels) {
    FrameCount c;
    for (COLORREF p : pixels) {
        c.lit += p != RGB(0, 0, 0);
        c.white += p == RGB(255, 255, 255);
    }
    return c;
}

// The frame a surface opened afresh on a window of the test's own draws of the view's world,
// as the view sees it: what the view's own frame must hold.
std::vector<COLORREF> FreshFrame(const View& view, HWND scratch) {
    auto fresh = std::make_unique<Surface>();
    fresh->originX = view.surface.originX;
    fresh->originY = view.surface.originY;
    fresh->viewWidth = view.surface.viewWidth;
    fresh->viewHeight = view.surface.viewHeight;
    fresh->textsShown = view.surface.textsShown;
    fresh->dpi = view.surface.dpi;
    OpenSurface(*fresh, scratch);
    RenderFrame(*fresh, *ShownWorld(view));
    std::vector<COLORREF> pixels = testsupport::ReadColours(fresh->memoryDC, fresh->frameWidth, fresh->frameHeight);
    CloseSurface(*fresh);
    return pixels;
}

// A drawing view's objects are alive, its own bitmap and glint are those its DCs hold, and its
// frame is what a fresh surface draws of its world. Returns the frame's counts.
FrameCount ExpectOwnFrame(const View& view, HWND scratch) {
    const Surface& s = view.surface;
    EXPECT_EQ(GetObjectType(s.memoryDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(s.frameBitmap), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GetCurrentObject(s.memoryDC, OBJ_BITMAP), s.frameBitmap) << "the frame bitmap is in its memory DC";
    EXPECT_EQ(GetObjectType(s.glintDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(s.glintDC, OBJ_BITMAP), s.glintBitmap) << "the glint is in its glint DC";
    EXPECT_EQ(GetObjectType(s.changedArea), static_cast<DWORD>(OBJ_REGION));
    EXPECT_EQ(GetObjectType(s.boxArea), static_cast<DWORD>(OBJ_REGION));
    const std::vector<COLORREF> expected = FreshFrame(view, scratch);
    const FrameCount wanted = Count(expected);
    EXPECT_GT(wanted.lit, 0) << "bubbles in view, or the frame shows nothing to compare";
    EXPECT_GT(wanted.white, 0) << "glints in view";
    const std::vector<COLORREF> shown = testsupport::ReadColours(s.memoryDC, s.frameWidth, s.frameHeight);
    const FrameCount got = Count(shown);
    EXPECT_EQ(got.lit, wanted.lit);
    EXPECT_EQ(got.white, wanted.white);
    EXPECT_TRUE(shown == expected) << "the frame of its own world";
    return got;
}

// A view that draws no frame of its own holds none of the frame objects.
void ExpectNoFrameObjects(const View& view) {
    const Surface& s = view.surface;
    EXPECT_EQ(s.frameBitmap, nullptr);
    EXPECT_EQ(s.glintDC, nullptr);
    EXPECT_EQ(s.glintBitmap, nullptr);
    EXPECT_EQ(s.changedArea, nullptr);
    EXPECT_EQ(s.boxArea, nullptr);
    EXPECT_EQ(s.captionFont, nullptr);
    EXPECT_EQ(s.overlayFont, nullptr);
}

// No handle any view keeps is kept by another.
void ExpectNothingShared() {
    struct Kept {
        const void* handle;
        int view;
        const char* what;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < viewCount; ++i) {
        const Surface& s = views[i].surface;
        const Kept parts[] = {{s.windowDC, i, "window DC"},     {s.memoryDC, i, "memory DC"},
                              {s.frameBitmap, i, "frame bitmap"}, {s.glintDC, i, "glint DC"},
                              {s.glintBitmap, i, "glint bitmap"}, {s.changedArea, i, "changed area"},
                              {s.boxArea, i, "box area"},         {s.captionFont, i, "caption font"},
                              {s.overlayFont, i, "overlay font"}};
        for (const Kept& k : parts) {
            if (k.handle == nullptr) continue;
            for (const Kept& other : kept) {
                EXPECT_NE(k.handle, other.handle) << "view " << k.view << "'s " << k.what << " is view "
                                                  << other.view << "'s " << other.what;
            }
            kept.push_back(k);
        }
    }
}

class MonitorViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app_test::WriteSettingsKey(app_test::StoredSettings{storedCount, storedDiameter, storedFlash}));
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        primary = {0, 0, width, height};
        scratch = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 2048, 2048, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(scratch, nullptr);
    }

    void TearDown() override {
        EndRun();
        if (scratch != nullptr) DestroyWindow(scratch);
        app_test::DeleteSettingsKey();
    }

    void StartRun(const SequenceCase& c) {
        app_test::ResetProcessState();
        main = app_test::CreateSaverWindowOfClass(saverClassName);
        ASSERT_NE(main, nullptr);
        ShowWindow(main, SW_SHOWNOACTIVATE);
        // The test sends the ticks itself.
        KillTimer(main, 1);
        MainView().world.settings.monitorMode = static_cast<std::int32_t>(c.mode);
        if (c.mode == MonitorMode::Spanning) {
            // One world over every layout of the case: all of them lie right of and below the
            // primary, so each one's bounds start at the world's origin.
            std::vector<RECT> all;
            for (const LayoutStep& s : c.steps) all.insert(all.end(), s.others.begin(), s.others.end());
            StartSpanningWorld(LayoutOf(primary, all));
        }
    }

    // Every window of the run closes as its monitor goes, then the main window.
    void EndRun() {
        if (main == nullptr) return;
        FollowMonitorLayout(LayoutOf(primary, {}), fixedSeed);
        DestroyWindow(main);
        main = nullptr;
        DispatchPending();
    }

    void DrawFrames() {
        for (int t = 0; t < framesPerStep; ++t) SendMessageA(main, WM_TIMER, 1, 0);
        DispatchPending();
    }

    // Checks every view and prints its counts, one line for the step.
    void CheckViews(const std::string& step) {
        ExpectNothingShared();
        std::string line = step + ":";
        for (int i = 0; i < viewCount; ++i) {
            const View& view = views[i];
            SCOPED_TRACE("view " + std::to_string(i) + " at " + Describe(i == 0 ? primary : view.area));
            line += "  [" + std::to_string(i) + "] " + (i == 0 ? std::string("primary") : Describe(view.area));
            if (ShownWorld(view) == nullptr) {
                ExpectNoFrameObjects(view);
                line += " mirror";
                continue;
            }
            const FrameCount c = ExpectOwnFrame(view, scratch);
            line += " lit " + std::to_string(c.lit) + " glint " + std::to_string(c.white);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    int width = 0, height = 0;
    RECT primary{};
    HWND scratch = nullptr;
    HWND main = nullptr;
};

TEST_F(MonitorViewsTest, AWindowMadeAfterOthersWentDrawsItsOwnFrameAndSharesNoObject) {
    const RECT a = {width, 0, width + 800, 600};
    const RECT b = {width + 800, 0, width + 1600, 600};
    const RECT largerA = {width, 0, width + 1024, 768};
    const RECT c = {width + 1600, 0, width + 2400, 600};
    const std::vector<LayoutStep> middle = {
        {"A and B", {a, b}},  {"A gone", {b}},         {"A back", {a, b}},
        {"A gone again", {b}}, {"A back again", {a, b}},
    };
    const std::vector<LayoutStep> middleOtherSize = {
        {"A and B", {a, b}},
        {"A gone", {b}},
        {"A back larger", {largerA, b}},
        {"A gone again", {b}},
    };
    const std::vector<LayoutStep> end = {
        {"A and B", {a, b}},
        {"B gone", {a}},
        {"B back", {a, b}},
        {"B gone again", {a}},
    };
    const std::vector<LayoutStep> three = {
        {"A, B and C", {a, b, c}},
        {"A gone", {b, c}},
        {"B gone", {c}},
        {"A and B back", {a, b, c}},
        {"A and C gone", {b}},
        {"all back", {a, b, c}},
    };
    const SequenceCase cases[] = {
        {"each its own world, the middle one goes and comes back", MonitorMode::EachOwn, middle},
        {"each its own world, the middle one comes back larger", MonitorMode::EachOwn, middleOtherSize},
        {"each its own world, the last one goes and comes back", MonitorMode::EachOwn, end},
        {"each its own world, four monitors", MonitorMode::EachOwn, three},
        {"one world across them, the middle one goes and comes back", MonitorMode::Spanning, middle},
        {"one world across them, the middle one comes back larger", MonitorMode::Spanning, middleOtherSize},
        {"one world across them, the last one goes and comes back", MonitorMode::Spanning, end},
        {"one world across them, four monitors", MonitorMode::Spanning, three},
        {"the same on all, the middle one goes and comes back", MonitorMode::Same, middle},
        {"the same on all, four monitors", MonitorMode::Same, three},
    };
    for (const SequenceCase& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        std::printf("%s\n", sequence.name);
        StartRun(sequence);
        bool first = true;
        for (const LayoutStep& step : sequence.steps) {
            SCOPED_TRACE(step.name);
            const MonitorLayout layout = LayoutOf(primary, step.others);
            if (first) {
                CreateMonitorWindows(layout, fixedSeed);
            } else {
                FollowMonitorLayout(layout, fixedSeed);
            }
            first = false;
            DispatchPending();
            ASSERT_EQ(viewCount, layout.count) << "a window for every monitor beyond the primary";
            DrawFrames();
            CheckViews(std::string("  ") + step.name);
        }
        EndRun();
    }
}

}  // namespace
