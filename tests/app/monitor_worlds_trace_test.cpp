// The worlds of a full-screen run over several monitors, stepped by the saver window's own
// tick, held against the trace tool's worlds of the same start field by field: what a user
// replays with the tool is what each monitor showed.
#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "app/monitor_layout.h"
#include "app/monitor_windows.h"
#include "app/saver_window.h"
#include "app/views.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "settings/settings_store.h"
#include "sim/modes.h"
#include "sim/world.h"
#include "trace_process.h"

namespace {

using app_test::TraceRequest;

constexpr wchar_t saverClassName[] = L"SaverFollowedByTheTrace";

// Enough steps for most slots to spawn, bounce, dodge and flash; well short of a minute of
// the tick count, and short of a colour refresh.
constexpr int tickCount = 2000;

// Stored settings away from the defaults, so that a world that missed them shows it.
constexpr std::int32_t storedCount = 24;
constexpr std::int32_t storedDiameter = 60;
constexpr std::int32_t storedFlash = 4;

// Whether a slot has dodged another: only then do the flash setting and the turn scratch
// show in the state the trace prints.
bool SomeSlotDodged(const sim::World& w) {
    for (const sim::Bubble& b : w.bubbles) {
        if (b.lastOverlap != 0) return true;
    }
    return false;
}

class MonitorWorldsTraceTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int i = viewCount - 1; i >= 0; --i) {
            if (views[i].window != nullptr && IsWindow(views[i].window)) DestroyWindow(views[i].window);
        }
        app_test::DispatchPending();
        app_test::DeleteSettingsKey();
    }

    // The saver's window made as a run makes it; only the test's ticks step its worlds.
    void StartRun(std::int32_t monitorMode) {
        ASSERT_TRUE(app_test::WriteSettingsKey({storedCount, storedDiameter, storedFlash}));
        ASSERT_EQ(testsupport::WriteSettingsDword(app_test::monitorsValueName, monitorMode), ERROR_SUCCESS);
        app_test::ResetProcessState();
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        main = app_test::CreateSaverWindowOfClass(saverClassName);
        ASSERT_NE(main, nullptr);
        KillTimer(main, 1);
        ASSERT_EQ(MainView().world.settings.monitorMode, monitorMode);
    }

    void AddMonitors(std::initializer_list<Monitor> monitors) {
        for (const Monitor& m : monitors) layout.monitors[layout.count++] = m;
        OrderMonitors(layout);
    }

    void Tick(int n) {
        for (int t = 0; t < n; ++t) SendMessageA(main, WM_TIMER, 1, 0);
    }

    TraceRequest Request(const RECT& area, std::uint32_t seed, std::uint32_t monitor, long long ticks) const {
        return {area.right - area.left, area.bottom - area.top, storedCount, storedDiameter, storedFlash,
                seed, monitor, ticks};
    }

    int width = 0, height = 0;
    HWND main = nullptr;
    MonitorLayout layout;
};

TEST_F(MonitorWorldsTraceTest, EachMonitorsOwnWorldIsTheTraceOfThatMonitor) {
    StartRun(static_cast<std::int32_t>(MonitorMode::EachOwn));
    AddMonitors({{{0, 0, width, height}, true}, {{width, 0, width + 800, 600}, false},
                 {{-640, -480, 0, 0}, false}});
    CreateMonitorWindows(layout, RunSeed());
    ASSERT_EQ(viewCount, layout.count) << "one view per monitor";
    for (int k = 0; k < viewCount; ++k) {
        SCOPED_TRACE("monitor " + std::to_string(k) + " before the first tick");
        ASSERT_TRUE(StepsWorld(views[k]));
        app_test::ExpectWorldMatchesTrace(views[k].world, Request(layout.monitors[k].area, RunSeed(), k, 0));
    }
    Tick(tickCount);
    bool dodged = false;
    for (int k = 0; k < viewCount; ++k) {
        SCOPED_TRACE("monitor " + std::to_string(k) + " after the ticks");
        EXPECT_EQ(views[k].world.colourTicks, tickCount) << "one step a tick";
        app_test::ExpectWorldMatchesTrace(views[k].world,
                                          Request(layout.monitors[k].area, RunSeed(), k, tickCount));
        dodged = dodged || SomeSlotDodged(views[k].world);
    }
    EXPECT_TRUE(dodged) << "the ticks reached a dodge somewhere, so the flash setting was in play";
}

TEST_F(MonitorWorldsTraceTest, TheSpanningWorldIsTheTraceAtTheBoundsSize) {
    StartRun(static_cast<std::int32_t>(MonitorMode::Spanning));
    AddMonitors({{{0, 0, width, height}, true}, {{-800, 100, 0, 700}, false}, {{width, 0, width + 800, 600}, false}});
    const RECT bounds = {-800, 0, width + 800, height};
    ASSERT_TRUE(EqualRect(&layout.bounds, &bounds));

    View& mainView = MainView();
    sim::InitWorld(mainView.world, width, height);
    // The start of the main world as the saver makes it, with a layout of the test's in place
    // of the system's: the settings, then the fit to the spanning mode, before the sizes.
    SaverStart start{main, mainView, layout};
    StartMainWorld(start);
    KillTimer(main, 1);
    const std::uint32_t seed = RunSeed();
    ASSERT_EQ(mainView.world.screenWidth, width + 1600);
    ASSERT_EQ(mainView.world.screenHeight, height);
    EXPECT_EQ(mainView.surface.originX, 800) << "the primary's part of the spanning world";
    EXPECT_EQ(mainView.surface.originY, 0);
    EXPECT_EQ(mainView.surface.viewWidth, width);
    EXPECT_EQ(mainView.surface.viewHeight, height);

    CreateMonitorWindows(layout, seed);
    ASSERT_EQ(viewCount, 3);
    for (int k = 1; k < viewCount; ++k) {
        EXPECT_FALSE(StepsWorld(views[k]));
        EXPECT_EQ(ShownWorld(views[k]), &mainView.world);
    }
    app_test::ExpectWorldMatchesTrace(mainView.world, Request(bounds, seed, 0, 0));
    Tick(tickCount);
    EXPECT_EQ(mainView.world.colourTicks, tickCount) << "one step a tick, however many windows show it";
    EXPECT_TRUE(SomeSlotDodged(mainView.world)) << "the ticks reached a dodge, so the flash setting was in play";
    app_test::ExpectWorldMatchesTrace(mainView.world, Request(bounds, seed, 0, tickCount));
}

}  // namespace
