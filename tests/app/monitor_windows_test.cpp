// The monitors as the saver numbers them, and the windows over the other monitors, driven
// in-process beside the running saver window: what each mode makes of a layout, that they
// take no focus, what each shows, and their pointer and button rules in screen coordinates.
// The test screen has one monitor, so the layouts with more are made by hand; their windows
// lie partly beyond the screen, which the system allows.
#include "app/monitor_windows.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/monitor_layout.h"
#include "app/saver_window.h"
#include "app/views.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

using app_test::DispatchPending;
using app_test::Message;
using app_test::Position;

// Checks how monitors are ordered, which of them get a window, and how those windows look and
// react in each monitor mode. The first tests call the ordering and containment functions on plain
// tables; the rest use a fixture that makes the real saver window and then the other windows from
// a hand-made layout. View 0 is the main window's, and the views from 1 on follow the monitor
// numbers, leaving out monitors that get no window. The mode reaches the window code through the
// main world's settings, so it has to be set before the windows are made. A run ends with its
// windows destroyed and the message queue emptied, because the views, the input rules and the quit
// message are shared by the whole process.
constexpr char blackClassName[] = "ScreenSaverBlack";
constexpr char monitorClassName[] = "ScreenSaverMonitor";
constexpr wchar_t saverClassName[] = L"SaverBesideMonitorWindows";

constexpr Monitor Primary(LONG left, LONG top, LONG right, LONG bottom) {
    return {{left, top, right, bottom}, true};
}
constexpr Monitor Other(LONG left, LONG top, LONG right, LONG bottom) {
    return {{left, top, right, bottom}, false};
}

// RECT has no comparison of its own, so rectangles are compared as text. A failure then shows the
// corners, for example "0,0-1024,768".
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// One layout as listed and as it must come out. An order of {1, 0} says that the second monitor
// listed becomes number 0 and the first becomes number 1.
struct OrderCase {
    const char* name;
    std::vector<Monitor> given;  // in the system's order
    std::vector<int> order;      // indices into given, as they must come out
    RECT bounds;
};

TEST(OrderMonitorsTest, PrimaryFirstThenByLeftThenTopKeepingTheSystemsOrderForEqualCorners) {
    // In the third case the left edges of the others are 1024, -1280 and 0, which gives the order
    // 0, 2, 3, 1. Its bounds take each side from whichever monitor reaches furthest: the top -600
    // from one monitor, the left -1280 and the bottom 924 from another.
    const OrderCase cases[] = {
        {"one monitor", {Primary(0, 0, 1024, 768)}, {0}, {0, 0, 1024, 768}},
        {"primary listed last", {Other(1024, 0, 1824, 600), Primary(0, 0, 1024, 768)}, {1, 0}, {0, 0, 1824, 768}},
        {"others by left edge, negative ones included",
         {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(-1280, -100, 0, 924), Other(0, -600, 800, 0)},
         {0, 2, 3, 1},
         {-1280, -600, 1824, 924}},
        {"the same left edge: by top edge",
         {Primary(0, 0, 1024, 768), Other(1024, 600, 1824, 1200), Other(1024, -200, 1824, 400)},
         {0, 2, 1},
         {0, -200, 1824, 1200}},
        {"equal corners keep the system's order",
         {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(1024, 0, 2048, 768)},
         {0, 1, 2},
         {0, 0, 2048, 768}},
        {"equal corners listed the other way",
         {Primary(0, 0, 1024, 768), Other(1024, 0, 2048, 768), Other(1024, 0, 1824, 600)},
         {0, 1, 2},
         {0, 0, 2048, 768}},
        {"a primary neither leftmost nor topmost",
         {Other(-800, 0, 0, 600), Other(-800, -600, 0, 0), Primary(0, 0, 1024, 768)},
         {2, 1, 0},
         {-800, -600, 1024, 768}},
        {"no monitor at all", {}, {}, {0, 0, 0, 0}},
    };
    // Fills the entries beyond the count. Its left edge of -7 would sort it ahead of many real
    // monitors, so an ordering that ran past the count would show up in the result.
    const Monitor sentinel = Other(-7, -7, -7, -7);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorLayout layout;
        layout.monitors.fill(sentinel);
        // Nonsense bounds set beforehand, so that the case without monitors proves the bounds are
        // written as zeros and not merely left alone.
        layout.bounds = RECT{11, 22, 33, 44};
        for (const Monitor& m : c.given) layout.monitors[layout.count++] = m;
        OrderMonitors(layout);
        ASSERT_EQ(layout.count, static_cast<int>(c.given.size()));
        for (int i = 0; i < layout.count; ++i) {
            // The order table leads back to the monitor as it was given, so the expected area and
            // primary flag come from the input and need not be written out twice.
            const Monitor& expected = c.given[c.order[i]];
            EXPECT_EQ(Describe(layout.monitors[i].area), Describe(expected.area)) << "monitor " << i;
            EXPECT_EQ(layout.monitors[i].primary, expected.primary) << "monitor " << i;
        }
        for (std::size_t i = layout.count; i < layout.monitors.size(); ++i) {
            EXPECT_EQ(Describe(layout.monitors[i].area), Describe(sentinel.area)) << "beyond the count: " << i;
        }
        EXPECT_EQ(Describe(layout.bounds), Describe(c.bounds));
    }
}

// A rectangle tried against the fixed outer one of 1024 by 768, and whether it counts as inside.
struct InsideCase {
    const char* name;
    RECT inner;
    bool inside;
};

TEST(RectInsideTest, WhollyWithinTheOuterRectangle) {
    const RECT outer = {0, 0, 1024, 768};
    // Shared edges count as inside, so a rectangle is inside itself. Each side is also passed by a
    // single pixel in a case of its own, such as right 1025 against 1024, so a comparison dropped
    // for one side is noticed.
    const InsideCase cases[] = {
        {"the same rectangle", {0, 0, 1024, 768}, true},
        {"well inside", {100, 100, 500, 400}, true},
        {"touching the right and bottom edges from inside", {600, 300, 1024, 768}, true},
        {"one pixel beyond the right edge", {600, 300, 1025, 768}, false},
        {"one pixel above the top edge", {0, -1, 500, 400}, false},
        {"one pixel left of the left edge", {-1, 0, 500, 400}, false},
        {"one pixel below the bottom edge", {0, 0, 500, 769}, false},
        {"beside, sharing an edge", {1024, 0, 1824, 600}, false},
        {"overlapping in part", {512, 384, 1312, 984}, false},
        {"holding the outer one", {-10, -10, 1100, 800}, false},
    };
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RectInside(c.inner, outer), c.inside);
    }
}

// A monitor of the hand-made layout beyond the primary, in the order the saver numbers them.
struct OtherMonitor {
    const char* name;
    RECT area;
    bool window;   // gets a window of its own
    RECT covered;  // the primary's part of it, in window coordinates, left to the main window
};

// What a mode makes of the other monitors: the class their windows have and the kind their views
// carry.
struct ModeCase {
    const char* name;
    MonitorMode mode;
    const char* className;
    ViewKind kind;
};

// PrimaryOnly is the one mode with the black class. The other three share a class and differ only
// in the view's kind, so the kind has to be checked as well as the class name.
const ModeCase modeCases[] = {
    {"primary only", MonitorMode::PrimaryOnly, blackClassName, ViewKind::Black},
    {"each its own world", MonitorMode::EachOwn, monitorClassName, ViewKind::OwnWorld},
    {"one world across them", MonitorMode::Spanning, monitorClassName, ViewKind::MainWorldPart},
    {"the same on all", MonitorMode::Same, monitorClassName, ViewKind::Mirror},
};

// Walks down the stacking order from the upper window, since GW_HWNDNEXT gives the next window
// below. The answer is false when the lower window is really above, and also when both are the
// same window.
bool IsBelow(HWND lower, HWND upper) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == lower) return true;
    }
    return false;
}

// Holds one layout of six monitors and the windows of the current run. A test may start several
// runs one after another, each between StartRun and EndRun; the layout stays the same for all of
// them.
class MonitorWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before any saver window exists, because a run picks the values up as it starts.
        // The count of 7 differs from the default of 32, so a test can tell stored settings from
        // defaults.
        ASSERT_TRUE(app_test::WriteSettingsKey(app_test::StoredSettings{7, 30, 5}));
        app_test::ResetProcessState();
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        // Listed by left edge, the order in which the saver numbers them, so the entry at index i
        // is monitor i + 1. For the overlapping one the covered width is width - width / 2, which
        // stays right for an odd width: of 1025 pixels, 512 lie left of it and 513 are covered.
        others = {
            {"left of the primary", {-800, 100, 0, 700}, true, {}},
            {"above the primary", {0, -600, 800, 0}, true, {}},
            {"wholly inside the primary", {100, 100, 500, 400}, false, {}},
            {"overlapping the primary's lower right part",
             {width / 2, height / 2, width / 2 + 800, height / 2 + 600},
             true,
             {0, 0, width - width / 2, height - height / 2}},
            {"right of the primary", {width, 0, width + 800, 600}, true, {}},
        };
        // Listed out of order, as a system may: the saver numbers them itself.
        layout.monitors[0] = {others[4].area, false};
        layout.monitors[1] = {others[2].area, false};
        layout.monitors[2] = Primary(0, 0, width, height);
        layout.monitors[3] = {others[3].area, false};
        layout.monitors[4] = {others[1].area, false};
        layout.monitors[5] = {others[0].area, false};
        // The count must include the primary and be set before the ordering, which looks only at
        // the entries within it.
        layout.count = 6;
        OrderMonitors(layout);
        // Worked out by hand as a check on the ordering. The bottom belongs to the overlapping
        // monitor: on a screen 768 high it is 384 + 600 = 984. This holds for screens up to 1200
        // high; on a higher one the primary would reach further down and the comparison in
        // StartRun would fail.
        bounds = {-800, -600, width + 800, height / 2 + 600};
    }

    void TearDown() override {
        // Needed when a failed assertion has left the test before its own EndRun. After a normal
        // end the list is empty and the main window null, so the second call finds nothing to
        // destroy.
        EndRun();
        app_test::DeleteSettingsKey();
    }

    // The saver's window made as a run makes it, then the other monitors' windows in the mode.
    void StartRun(MonitorMode mode, bool show) {
        // The tests match views to entries of the others by index, so the numbering is confirmed
        // before anything is built on it.
        ASSERT_EQ(Describe(layout.monitors[0].area), Describe(RECT{0, 0, width, height}));
        for (std::size_t k = 1; k <= others.size(); ++k) {
            ASSERT_EQ(Describe(layout.monitors[k].area), Describe(others[k - 1].area)) << "monitor " << k;
        }
        ASSERT_EQ(Describe(layout.bounds), Describe(bounds));
        app_test::ResetProcessState();
        main = app_test::CreateSaverWindowOfClass(saverClassName);
        ASSERT_NE(main, nullptr);
        if (show) ShowWindow(main, SW_SHOW);
        // No tick while the test looks: the ticks are not what is under test here.
        SetTimer(main, 1, 60000, nullptr);
        // Set once the main window exists and before the other windows are made:
        // CreateMonitorWindows is given no mode and finds it in these settings.
        MainView().world.settings.monitorMode = static_cast<std::int32_t>(mode);
        CreateMonitorWindows(layout, RunSeed());
        // Starts at 1 because view 0 belongs to the main window. The handles are copied, as
        // entries in the views can move or go when the monitors change.
        for (int i = 1; i < viewCount; ++i) made.push_back(views[i].window);
        DispatchPending();
    }

    // Destroys the other windows first and the main one last. IsWindow passes over handles whose
    // windows a layout change has already closed and those listed twice. Emptying the queue at the
    // end keeps a leftover quit from counting against the next run.
    void EndRun() {
        for (HWND w : made) {
            if (IsWindow(w)) DestroyWindow(w);
        }
        made.clear();
        if (main != nullptr && IsWindow(main)) DestroyWindow(main);
        main = nullptr;
        DispatchPending();
    }

    // True when the run was stopped: the quit is posted and the main window's timer is gone.
    bool Stopped() {
        // Takes the quit out of the queue along with everything else pending, so the next case
        // does not see it again.
        const bool quit = DispatchPending();
        // KillTimer returns 0 when the window has no such timer, which makes it a test for one. It
        // also removes a timer that was still going, so that one has to be set again on the next
        // line.
        const bool timerGone = KillTimer(main, 1) == 0;
        if (!timerGone) SetTimer(main, 1, 60000, nullptr);
        EXPECT_EQ(quit, timerGone) << "a stop is the quit and the timer together";
        return quit;
    }

    // The view of each monitor beyond the primary in numbering order, null for one without.
    std::vector<View*> ViewsOfOthers() {
        // A monitor without a window gets a null entry, which keeps the indices the same as in the
        // others. Here others 0 and 1 take views 1 and 2, others 2 takes none, and others 3 and 4
        // take views 3 and 4, so the view count must be 5.
        std::vector<View*> result;
        int next = 1;
        for (const OtherMonitor& m : others) result.push_back(m.window ? &views[next++] : nullptr);
        EXPECT_EQ(viewCount, next) << "one view for each window and no more";
        return result;
    }

    int width = 0, height = 0;
    std::vector<OtherMonitor> others;
    MonitorLayout layout;
    RECT bounds{};
    HWND main = nullptr;
    // Handles that EndRun must destroy. A test that causes new windows after StartRun has to add
    // them here.
    std::vector<HWND> made;
};

TEST_F(MonitorWindowsTest, WithOneMonitorNothingIsMade) {
    // The layout is read from the real system in this test, so its expectations hold on a screen
    // with a single monitor only.
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "this test needs a screen of one monitor";
    MonitorLayout real;
    ReadMonitorLayout(real);
    ASSERT_EQ(real.count, 1);
    EXPECT_TRUE(real.monitors[0].primary);
    EXPECT_EQ(Describe(real.monitors[0].area), Describe(RECT{0, 0, width, height}));
    EXPECT_EQ(Describe(real.bounds), Describe(RECT{0, 0, width, height}));
    // Made directly and not through StartRun, which would bring in the hand-made layout and its
    // windows.
    main = app_test::CreateSaverWindowOfClass(saverClassName);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_SHOW);
    DispatchPending();
    for (const ModeCase& m : modeCases) {
        SCOPED_TRACE(m.name);
        MainView().world.settings.monitorMode = static_cast<std::int32_t>(m.mode);
        CreateMonitorWindows(real, RunSeed());
        EXPECT_EQ(viewCount, 1);
        for (const char* name : {blackClassName, monitorClassName}) {
            WNDCLASSEXA windowClass = {};
            windowClass.cbSize = sizeof windowClass;
            // Goes further than counting views: without other monitors not even the window classes
            // may be registered, in any mode.
            EXPECT_FALSE(GetClassInfoExA(instanceHandle, name, &windowClass)) << name << " registered";
            EXPECT_EQ(FindWindowA(name, nullptr), nullptr) << name;
        }
        EXPECT_FALSE(Stopped());
    }
}

// What the view of monitor k shows in the mode: nothing, its own world, its part of the main
// world, or the main window's frames.
void ExpectViewShows(const View& view, const ModeCase& m, std::uint32_t k, const RECT& area, const RECT& bounds) {
    const View& mainView = MainView();
    const std::int32_t width = area.right - area.left, height = area.bottom - area.top;
    EXPECT_EQ(view.kind, m.kind);
    EXPECT_FALSE(view.surface.textsShown) << "the caption and the overlay are the main window's";
    EXPECT_EQ(view.surface.viewWidth, width);
    EXPECT_EQ(view.surface.viewHeight, height);
    // The black windows are left out, as they show no world and are not expected to hold drawing
    // surfaces.
    if (m.mode != MonitorMode::PrimaryOnly) {
        EXPECT_EQ(view.surface.window, view.window);
        // Asks the system which window the DC draws on, so a DC that belongs to another window is
        // noticed even if the stored window handle is right.
        EXPECT_EQ(WindowFromDC(view.surface.windowDC), view.window);
        EXPECT_EQ(GetObjectType(view.surface.memoryDC), static_cast<DWORD>(OBJ_MEMDC));
    }
    switch (m.mode) {
    case MonitorMode::PrimaryOnly:
        EXPECT_FALSE(StepsWorld(view));
        EXPECT_EQ(ShownWorld(view), nullptr);
        break;
    case MonitorMode::EachOwn: {
        EXPECT_TRUE(StepsWorld(view));
        EXPECT_EQ(ShownWorld(view), &view.world);
        EXPECT_EQ(view.surface.originX, 0);
        EXPECT_EQ(view.surface.originY, 0);
        const sim::World& own = view.world;
        const sim::World& shared = mainView.world;
        EXPECT_EQ(own.screenWidth, width);
        EXPECT_EQ(own.screenHeight, height);
        EXPECT_EQ(own.settings.bubbleCount, shared.settings.bubbleCount);
        EXPECT_EQ(own.settings.diameter, shared.settings.diameter);
        EXPECT_EQ(own.settings.flashDuration, shared.settings.flashDuration);
        // Radius and spawn zone are compared apart from the settings, to show that the new world
        // was set up from them and did not merely receive a copy.
        EXPECT_EQ(own.radius, shared.radius);
        EXPECT_EQ(own.spawnZone, shared.spawnZone);
        EXPECT_EQ(own.startTick, shared.startTick) << "one clock for all";
        EXPECT_EQ(own.spawnedCount, 0) << "not stepped before the first tick";
        EXPECT_EQ(own.testOverlayOn, 0);
        EXPECT_EQ(own.captionOn, 0);
        EXPECT_NE(own.randState, shared.randState) << "a seed of its own, monitor " << k;
        for (const sim::Bubble& b : own.bubbles) EXPECT_NE(b.colour, 0u) << "every slot is seeded";
        break;
    }
    case MonitorMode::Spanning:
        EXPECT_FALSE(StepsWorld(view));
        EXPECT_EQ(ShownWorld(view), &mainView.world);
        // The origin is the monitor's place within the bounds, never negative. With bounds
        // starting at -800,-600, the monitor at -800,100 begins at 0,700 of the shared world and
        // the one at 0,-600 begins at 800,0.
        EXPECT_EQ(view.surface.originX, area.left - bounds.left);
        EXPECT_EQ(view.surface.originY, area.top - bounds.top);
        break;
    case MonitorMode::Same:
        EXPECT_FALSE(StepsWorld(view));
        EXPECT_EQ(view.surface.originX, 0);
        EXPECT_EQ(view.surface.originY, 0);
        break;
    }
}

TEST_F(MonitorWindowsTest, EachOtherMonitorGetsATopmostPopupThatTakesNoFocusAndShowsWhatTheModeSays) {
    // Without this, finding 7 bubbles during the run would not prove that the stored settings were
    // read.
    ASSERT_EQ(MainView().world.settings.bubbleCount, 32) << "before the run the defaults hold";
    for (const ModeCase& m : modeCases) {
        SCOPED_TRACE(m.name);
        // The main window is shown here, because the checks on focus and foreground need it
        // visible and active.
        StartRun(m.mode, true);
        ASSERT_EQ(GetFocus(), main);
        ASSERT_EQ(MainView().world.settings.bubbleCount, 7) << "the stored settings";
        ASSERT_EQ(MainView().world.settings.diameter, 30);
        ASSERT_EQ(MainView().world.settings.flashDuration, 5);
        const std::vector<View*> shown = ViewsOfOthers();
        std::vector<std::uint32_t> seeds;
        for (std::size_t i = 0; i < others.size(); ++i) {
            const OtherMonitor& o = others[i];
            const std::uint32_t k = static_cast<std::uint32_t>(i + 1);
            SCOPED_TRACE(o.name);
            if (!o.window) {
                // Looks at each window made, since a window for the inner monitor could have been
                // entered under another monitor's view.
                for (HWND w : made) {
                    RECT rect = {};
                    GetWindowRect(w, &rect);
                    EXPECT_NE(Describe(rect), Describe(o.area)) << "no window for it";
                }
                continue;
            }
            ASSERT_NE(shown[i], nullptr);
            const View& view = *shown[i];
            const HWND window = view.window;
            ASSERT_TRUE(IsWindow(window));
            char className[64] = {};
            GetClassNameA(window, className, sizeof className);
            EXPECT_STREQ(className, m.className);
            // Windows itself adds WS_CLIPSIBLINGS to popup windows, so it is masked out and the
            // remaining style bits are compared exactly.
            EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & ~WS_CLIPSIBLINGS, static_cast<LONG>(WS_POPUP | WS_VISIBLE))
                << "no caption, no border";
            const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
            EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
            EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0);
            RECT rect = {};
            GetWindowRect(window, &rect);
            EXPECT_EQ(Describe(rect), Describe(o.area));

            // GetWindowRgn copies into a region that must already exist, so an empty one is made
            // first. The copy belongs to the test and is deleted below.
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            const int regionType = GetWindowRgn(window, region);
            if (IsRectEmpty(&o.covered)) {
                EXPECT_EQ(regionType, ERROR) << "no window region: all of it shows";
            } else {
                // A rectangle with one corner cut away is an L shape, which no single rectangle
                // can describe, hence COMPLEXREGION.
                EXPECT_EQ(regionType, COMPLEXREGION);
                // Built in window coordinates, as window regions are. On a 1024 by 768 screen it
                // is 800 by 600 less the upper left 512 by 384.
                HRGN expected = CreateRectRgn(0, 0, o.area.right - o.area.left, o.area.bottom - o.area.top);
                HRGN covered = CreateRectRgnIndirect(&o.covered);
                CombineRgn(expected, expected, covered, RGN_DIFF);
                EXPECT_TRUE(EqualRgn(region, expected)) << "all but the primary's part";
                EXPECT_FALSE(PtInRegion(region, 0, 0)) << "the shared corner is the main window's";
                DeleteObject(covered);
                DeleteObject(expected);
            }
            DeleteObject(region);

            EXPECT_TRUE(IsBelow(window, main)) << "the main window lies above it";
            EXPECT_EQ(GetFocus(), main) << "the main window keeps the focus";
            EXPECT_EQ(GetForegroundWindow(), main);
            // This answer keeps the window inactive but still lets the click through to it, and
            // the button rules depend on that click arriving.
            EXPECT_EQ(SendMessageA(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window),
                                   MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
                      MA_NOACTIVATE);
            // Returns 0 when there is no timer with this id. The ticks belong to the main window,
            // whose timer 1 drives the other windows too.
            EXPECT_EQ(KillTimer(window, 1), 0) << "no timer of its own";
            ExpectViewShows(view, m, k, o.area, bounds);
            if (m.mode == MonitorMode::EachOwn) seeds.push_back(view.world.randState);
        }
        // Filled only in the mode where each monitor has its own world; in the others the list is
        // empty and the check is passed over.
        if (seeds.size() >= 2) {
            EXPECT_NE(seeds[0], seeds[1]) << "the monitors' seeds differ";
        }
        EXPECT_FALSE(Stopped()) << "showing them ended nothing";

        // Asked in the class's own (wide) form, which gives its procedure rather than a thunk.
        const std::wstring wideClassName(m.className, m.className + std::strlen(m.className));
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        ASSERT_TRUE(GetClassInfoExW(instanceHandle, wideClassName.c_str(), &windowClass));
        EXPECT_EQ(windowClass.hbrBackground, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(windowClass.hCursor, nullptr) << "no pointer over it";
        EXPECT_EQ(windowClass.lpfnWndProc, MonitorWindowProc);
        EndRun();
    }
}

// Messages sent to one window and what must follow. The black windows have a column of their own
// because a button press stops the saver there, while over the other windows only pointer travel
// and keys do.
struct InputCase {
    const char* name;
    std::vector<Message> messages;  // mouse positions in the window's client area
    bool stopsOverBlack;
    bool stopsOverOthers;
    std::int32_t overlayOverOthers;  // the main world's test overlay afterwards
    bool othersToo;                  // also sent to the windows that are not black
};

TEST_F(MonitorWindowsTest, PointerAndButtonsOverTheOtherWindowsFollowTheSaversRulesInScreenCoordinates) {
    // The start position lies over the window, 100 px from its left edge, 300 from its top.
    const InputCase cases[] = {
        {"pointer where it was", {{WM_MOUSEMOVE, 0, Position(100, 300)}}, false, false, 0, true},
        {"4 right", {{WM_MOUSEMOVE, 0, Position(104, 300)}}, false, false, 0, true},
        {"4 left", {{WM_MOUSEMOVE, 0, Position(96, 300)}}, false, false, 0, true},
        {"straight down, far", {{WM_MOUSEMOVE, 0, Position(100, 590)}}, false, false, 0, true},
        {"5 right", {{WM_MOUSEMOVE, 0, Position(105, 300)}}, true, true, 0, true},
        {"5 left", {{WM_MOUSEMOVE, 0, Position(95, 300)}}, true, true, 0, true},
        {"5 right a pixel at a time",
         {{WM_MOUSEMOVE, 0, Position(102, 300)}, {WM_MOUSEMOVE, 0, Position(104, 300)},
          {WM_MOUSEMOVE, 0, Position(105, 300)}},
         true, true, 0, true},
        {"left button pressed", {{WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 300)}}, true, false, 0, true},
        {"right button pressed", {{WM_RBUTTONDOWN, MK_RBUTTON, Position(100, 300)}}, true, false, 0, true},
        {"middle button pressed", {{WM_MBUTTONDOWN, MK_MBUTTON, Position(100, 300)}}, true, false, 0, true},
        {"side button pressed", {{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), Position(100, 300)}}, true,
         false, 0, true},
        {"left button released", {{WM_LBUTTONUP, 0, Position(100, 300)}}, false, false, 1, true},
        {"left button clicked twice",
         {{WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 300)}, {WM_LBUTTONUP, 0, Position(100, 300)},
          {WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 300)}, {WM_LBUTTONUP, 0, Position(100, 300)}},
         true, false, 0, true},
        // Over the other windows it opens the info dialog, which a test cannot leave open.
        {"right button released", {{WM_RBUTTONUP, 0, Position(100, 300)}}, false, false, 0, false},
        {"key released, its press not seen here", {{WM_KEYUP, VK_ESCAPE, 0}}, false, false, 0, true},
        {"key pressed and released",
         {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, app_test::keyUpBits}}, true, true, 0, true},
    };
    for (const ModeCase& m : modeCases) {
        const bool black = m.mode == MonitorMode::PrimaryOnly;
        // The main window can stay hidden, as the messages are sent straight to the windows and
        // need neither focus nor real input.
        StartRun(m.mode, false);
        const std::vector<View*> shown = ViewsOfOthers();
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (shown[i] == nullptr) continue;
            const RECT& area = others[i].area;
            for (const InputCase& c : cases) {
                if (!black && !c.othersToo) continue;
                SCOPED_TRACE(std::string(m.name) + ", " + others[i].name + ": " + c.name);
                // A new run over the same windows: no key seen, not stopping, the timer going.
                StartSaverRules();
                // Set for each case, since a case that stopped the saver has taken the timer away
                // and the next would look stopped from the beginning.
                SetTimer(main, 1, 60000, nullptr);
                MainView().world.testOverlayOn = 0;
                MainView().world.infoOpen = 0;
                // Screen coordinates, while the messages carry client ones. On the monitor at
                // -800,100 the start is -700,400: client x 104 is screen x -696, 4 away and
                // ignored, and client x 105 is -695, 5 away and a stop.
                startCursor = {area.left + 100, area.top + 300};
                for (const Message& msg : c.messages) SendMessageA(shown[i]->window, msg.message, msg.wParam, msg.lParam);
                EXPECT_EQ(Stopped(), black ? c.stopsOverBlack : c.stopsOverOthers);
                // A left release switches the overlay over windows that are not black, so one
                // click leaves 1 and two leave 0. Black windows leave it alone.
                EXPECT_EQ(MainView().world.testOverlayOn, black ? 0 : c.overlayOverOthers)
                    << "the main world's overlay";
                EXPECT_EQ(MainView().world.infoOpen, 0);
                if (m.mode == MonitorMode::EachOwn) {
                    // The switch must reach the main world even when the window clicked shows a
                    // world of its own.
                    EXPECT_EQ(shown[i]->world.testOverlayOn, 0) << "not its own";
                }
            }
        }
        EndRun();
    }
}

// Monitors lying one within another, in the system's order: a monitor within the primary or
// within another monitor that has a window mirrors what covers it and gets none of its own;
// of equal rectangles the one numbered first keeps its window.
struct NestedCase {
    const char* name;
    std::vector<Monitor> monitors;
    // These count after ordering, not in the order listed. In the third case the small monitor is
    // listed before the large one, but left edge 1024 sorts ahead of 1100, so the large one is
    // number 1 and gets the window.
    std::vector<int> windows;  // the numbers of the monitors that get windows, in order
};

TEST_F(MonitorWindowsTest, AMonitorWithinAnotherCoveredOneGetsNoWindowAndTheSpanningAreaStaysTheirBounds) {
    // The first two cases have equal corners and so keep their listed order. That puts the
    // covering monitor once after and once before the one it covers, so a search for a cover has
    // to look both ways.
    const NestedCase cases[] = {
        {"three heads at the origin, the largest last",
         {Primary(0, 0, 800, 600), Other(0, 0, 1024, 768), Other(0, 0, 1280, 1024)},
         {2}},
        {"three heads at the origin, the largest first",
         {Primary(0, 0, 800, 600), Other(0, 0, 1280, 1024), Other(0, 0, 1024, 768)},
         {1}},
        {"a small monitor within one beside the primary",
         {Primary(0, 0, 1024, 768), Other(1100, 100, 1900, 700), Other(1024, 0, 2304, 1024)},
         {1}},
        {"two equal monitors beside the primary: the first keeps its window",
         {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(1024, 0, 1824, 600)},
         {1}},
        {"three equal monitors",
         {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(1024, 0, 1824, 600),
          Other(1024, 0, 1824, 600)},
         {1}},
        {"two equal monitors within a larger one",
         {Primary(0, 0, 1024, 768), Other(1100, 100, 1900, 700), Other(1100, 100, 1900, 700),
          Other(1024, 0, 2304, 1024)},
         {1}},
        {"within a monitor that overlaps the primary in part",
         {Primary(0, 0, 1024, 768), Other(512, 384, 1536, 1152), Other(1100, 800, 1500, 1100)},
         {1}},
        {"within the primary, as ever", {Primary(0, 0, 1024, 768), Other(100, 100, 500, 400)}, {}},
        {"equal to the primary", {Primary(0, 0, 1024, 768), Other(0, 0, 1024, 768)}, {}},
        {"two overlapping in part", {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(1500, 300, 2300, 900)},
         {1, 2}},
        {"two sharing an edge", {Primary(0, 0, 1024, 768), Other(1024, 0, 1824, 600), Other(1824, 0, 2624, 600)},
         {1, 2}},
    };
    for (const ModeCase& m : modeCases) {
        for (const NestedCase& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ", " + c.name);
            MonitorLayout nested;
            for (const Monitor& monitor : c.monitors) nested.monitors[nested.count++] = monitor;
            OrderMonitors(nested);
            // Built up separately from the ordering, so the bounds are checked against a second
            // calculation. Monitors that get no window still count towards it.
            RECT all = c.monitors[0].area;
            for (const Monitor& monitor : c.monitors) UnionRect(&all, &all, &monitor.area);
            ASSERT_EQ(Describe(nested.bounds), Describe(all)) << "the bounds hold every monitor";
            // A layout to pass through in the second round: going to it closes the other windows,
            // and going back makes them anew.
            MonitorLayout primaryAlone;
            primaryAlone.monitors[0] = nested.monitors[0];
            primaryAlone.count = 1;
            OrderMonitors(primaryAlone);

            app_test::ResetProcessState();
            main = app_test::CreateSaverWindowOfClass(saverClassName);
            ASSERT_NE(main, nullptr);
            SetTimer(main, 1, 60000, nullptr);
            MainView().world.settings.monitorMode = static_cast<std::int32_t>(m.mode);
            // Comes after the mode is set and before the windows are made. In Spanning mode it
            // gives the main world the size of the whole bounds, 1280 by 1024 in the first case,
            // although the primary is only 800 by 600.
            FitMainViewToMode(MainView(), nested);
            if (m.mode == MonitorMode::Spanning) {
                EXPECT_EQ(MainView().world.screenWidth, all.right - all.left) << "the spanning world";
                EXPECT_EQ(MainView().world.screenHeight, all.bottom - all.top);
            }
            // Made at the start of the run, and made as the monitors appear while it runs.
            for (const char* when : {"at the start", "after a change"}) {
                SCOPED_TRACE(when);
                // The first round makes the windows directly. The second, in the same run, shrinks
                // the layout to the primary and grows it again, and must end with the same
                // windows.
                if (std::string(when) == "at the start") {
                    CreateMonitorWindows(nested, RunSeed());
                } else {
                    FollowMonitorLayout(primaryAlone, RunSeed());
                    EXPECT_EQ(viewCount, 1);
                    FollowMonitorLayout(nested, RunSeed());
                }
                DispatchPending();
                // Both rounds add their windows. Those of the first are closed by the change in
                // the second, and EndRun passes over them.
                for (int i = 1; i < viewCount; ++i) made.push_back(views[i].window);
                EXPECT_EQ(viewCount, 1 + static_cast<int>(c.windows.size())) << "windows";
                // With a wrong number of windows the loop below could read past the end of the
                // expected list, so the round ends here with the failure already recorded.
                if (viewCount != 1 + static_cast<int>(c.windows.size())) continue;
                for (int i = 1; i < viewCount; ++i) {
                    // View 1 goes with the first expected number, as view 0 is the main window's
                    // and has no entry in the list.
                    const int k = c.windows[i - 1];
                    EXPECT_EQ(views[i].monitor, k);
                    EXPECT_EQ(Describe(views[i].area), Describe(nested.monitors[k].area));
                    RECT rect = {};
                    GetWindowRect(views[i].window, &rect);
                    EXPECT_EQ(Describe(rect), Describe(nested.monitors[k].area));
                    if (m.mode == MonitorMode::Spanning) {
                        // Measured from the bounds and not from the primary. For a window at
                        // 1024,0 with bounds starting at 0,0 the origin is 1024,0.
                        EXPECT_EQ(views[i].surface.originX, rect.left - all.left) << "its part of the spanning world";
                        EXPECT_EQ(views[i].surface.originY, rect.top - all.top);
                    }
                }
            }
            EXPECT_FALSE(Stopped());
            EndRun();
        }
    }
}

// The rule compares screen positions: the same client position is another screen position
// in each window, and only the main window lies at the origin.
TEST_F(MonitorWindowsTest, AWindowsClientPositionCountsAtItsPlaceOnTheScreen) {
    StartRun(MonitorMode::PrimaryOnly, false);
    const std::vector<View*> shown = ViewsOfOthers();
    // The last of the others lies directly right of the primary, so its client x 0 is screen x
    // width.
    const View* right = shown.back();
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(others.back().area.left, width);
    struct Case {
        const char* name;
        LONG startX;
        int clientX;
        bool stops;
    };
    // On a screen 1024 wide, client x 3 is screen x 1027. Starts of 1027, 1023 and 1022 are 0, 4
    // and 5 pixels away, and only the last of these stops. A start of 3 equals the client x but is
    // 1024 away on the screen.
    const Case cases[] = {
        {"client x 3 is screen x width + 3", width + 3, 3, false},
        {"4 right of it", width - 1, 3, false},
        {"5 right of it", width - 2, 3, true},
        {"the start's screen x as client x lies far off on the screen", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSaverRules();
        SetTimer(main, 1, 60000, nullptr);
        // The y positions differ by 10 pixels or so in every case, which does not matter because
        // only sideways travel counts.
        startCursor = {c.startX, 0};
        SendMessageA(right->window, WM_MOUSEMOVE, 0, Position(c.clientX, 10));
        EXPECT_EQ(Stopped(), c.stops);
    }
}

}  // namespace

// The monitors change while the saver runs: the layout after the change, in Windows' order.
// "left" keeps its size and moves down, "above" is gone, "right" grows, "below" is new (and
// takes the number "above" had, in another size); the inside and overlapping ones stay.
struct ChangedMonitor {
    const char* name;
    RECT area;
    int before;  // its index among the others before the change, -1 for a new one
    // Compared only for a monitor that was there before and lies outside the primary. For the new
    // one and the inner one the value is not used.
    bool keepsItsWindow;
};

TEST_F(MonitorWindowsTest, AfterAChangeWindowsFollowTheirMonitorsAndOnlyChangedAreasStartAfresh) {
    // By left edge the new numbers are left 1, below 2, inside 3, overlapping 4 and right 5. The
    // overlapping monitor moves from number 4 to 4 and the right one stays 5, while number 2
    // passes from "above" to "below".
    const std::vector<ChangedMonitor> after = {
        {"left, moved down, same size", {-800, 300, 0, 900}, 0, true},
        {"wholly inside the primary", {100, 100, 500, 400}, 2, false},
        {"overlapping as before", others[3].area, 3, true},
        {"below, new", {0, height, 1024, height + 600}, -1, false},
        {"right, grown", {width, 0, width + 1024, 768}, 4, false},
    };
    for (const ModeCase& m : modeCases) {
        SCOPED_TRACE(m.name);
        StartRun(m.mode, true);
        std::vector<View*> shown = ViewsOfOthers();
        // Some steps of every world of its own, so that a world started afresh would show.
        for (int t = 0; t < 40; ++t) {
            for (int i = 0; i < viewCount; ++i) {
                if (StepsWorld(views[i])) sim::StepWorld(views[i].world);
            }
        }
        std::vector<HWND> before;
        std::vector<sim::World> worlds;
        for (View* v : shown) {
            // Window and world are copied before the change, because the pointers in the list lead
            // to entries that may hold another monitor's view afterwards. A monitor without a
            // window adds a placeholder to keep the indices in step.
            before.push_back(v != nullptr ? v->window : nullptr);
            worlds.push_back(v != nullptr ? v->world : sim::World{});
        }

        MonitorLayout changed;
        changed.monitors[0] = Primary(0, 0, width, height);
        // The count goes up before it is used as an index, so these start at 1, after the primary.
        // The extra step below then counts the primary too, giving 6.
        for (const ChangedMonitor& c : after) changed.monitors[++changed.count] = {c.area, false};
        ++changed.count;
        OrderMonitors(changed);
        FollowMonitorLayout(changed, RunSeed());
        DispatchPending();

        // The gone and the resized monitors' windows are gone.
        EXPECT_FALSE(IsWindow(before[1])) << "above: its monitor is gone";
        // A monitor of another size gets a new window rather than having its old one resized, so
        // the old handle must be dead.
        EXPECT_FALSE(IsWindow(before[4])) << "right: its monitor changed its size";
        int windows = 0;
        for (int k = 1; k < changed.count; ++k) {
            const RECT& area = changed.monitors[k].area;
            SCOPED_TRACE(Describe(area));
            View* view = nullptr;
            for (int i = 1; i < viewCount; ++i) {
                // Found by monitor number, since nothing here takes for granted where in the list
                // a view stands after the change.
                if (views[i].monitor == k) view = &views[i];
            }
            if (RectInside(area, changed.monitors[0].area)) {
                EXPECT_EQ(view, nullptr) << "no window inside the primary";
                continue;
            }
            ASSERT_NE(view, nullptr) << "every monitor outside the primary is covered";
            ++windows;
            // Adds the newly made windows to those EndRun destroys. Windows that were kept are
            // then listed twice, which EndRun allows for.
            made.push_back(view->window);
            RECT rect = {};
            GetWindowRect(view->window, &rect);
            EXPECT_EQ(Describe(rect), Describe(area)) << "the window lies exactly on its monitor";
            EXPECT_EQ(Describe(view->area), Describe(area));
            char className[64] = {};
            GetClassNameA(view->window, className, sizeof className);
            EXPECT_STREQ(className, m.className);
            EXPECT_EQ(view->kind, m.kind);
            EXPECT_TRUE(IsBelow(view->window, main)) << "the main window stays on top";
            for (const ChangedMonitor& c : after) {
                // Finds the description of this monitor by its area and leaves out a new one,
                // which has no earlier window to compare with.
                if (Describe(c.area) != Describe(area) || c.before < 0) continue;
                EXPECT_EQ(view->window == before[c.before], c.keepsItsWindow) << c.name;
                if (m.mode == MonitorMode::EachOwn && c.keepsItsWindow) {
                    // The world as it was just before the change. Seed state, spawn count and a
                    // bubble's position must all be equal, so neither a restart nor an extra step
                    // goes unnoticed.
                    const sim::World& was = worlds[c.before];
                    EXPECT_EQ(view->world.randState, was.randState) << c.name << ": its world goes on untouched";
                    EXPECT_EQ(view->world.spawnedCount, was.spawnedCount) << c.name;
                    EXPECT_EQ(view->world.bubbles[0].left, was.bubbles[0].left) << c.name;
                    EXPECT_EQ(view->world.bubbles[0].top, was.bubbles[0].top) << c.name;
                }
            }
            if (m.mode == MonitorMode::EachOwn) {
                // The world belongs to the entry itself, so after a move to another place in the
                // list the view must point to the world there and not to the old place.
                EXPECT_EQ(ShownWorld(*view), &view->world) << "a moved entry still draws its own world";
                EXPECT_EQ(view->world.screenWidth, area.right - area.left);
                EXPECT_EQ(view->world.screenHeight, area.bottom - area.top);
            }
            if (m.mode == MonitorMode::Spanning) {
                // With "above" gone the top of the bounds rises from -600 to 0, so origins change
                // even for windows that stay put: the overlapping one goes from height / 2 + 600
                // to height / 2.
                EXPECT_EQ(view->surface.originX, area.left - changed.bounds.left);
                EXPECT_EQ(view->surface.originY, area.top - changed.bounds.top);
            }
            EXPECT_TRUE(view->surface.wholeFrameNext || view->kind == ViewKind::Black) << "a whole frame next";
        }
        // Four of the five others lie outside the primary, so the count must be 5 with the main
        // view.
        EXPECT_EQ(viewCount, 1 + windows) << "no entry left over";
        EXPECT_FALSE(Stopped()) << "the change ended nothing";
        EndRun();
    }
}
