// The black windows of the other monitors, driven in-process beside a bubble window: what they
// are, that they take no focus, and their pointer and button rules in screen coordinates.
#include "app/blackout_windows.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/saver_window.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

using app_test::DispatchPending;

// The class name the black windows must report. The FindWindowA checks that expect nothing also
// search by it, so a class renamed elsewhere but not here would let them pass without looking at
// anything.
constexpr char blackoutClassName[] = "ScreenSaverBlack";
constexpr char bubbleClassName[] = "BubbleWindowBesideBlack";

// Each coordinate goes through 16 unsigned bits first, so a negative x cannot spread its sign into
// y: Position(-1, 2) gives 0x0002FFFF, Position(104, 300) gives 0x012C0068.
constexpr LPARAM Position(int x, int y) {
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A monitor's place in screen coordinates, right and bottom exclusive: {-1280, -100, 0, 924} is
// 1280 by 1024 pixels and ends where the primary begins.
struct Area {
    const char* name;
    RECT rect;
};

// Where other monitors lie: beside, left of (negative x), above (negative y) the primary one.
const Area areas[] = {
    {"right of the primary", {1024, 0, 1824, 600}},
    {"left of the primary", {-1280, -100, 0, 924}},
    {"above the primary", {0, -600, 800, 0}},
};

// Owns the windows a test opens, so one that stops at a failed ASSERT still leaves none behind for
// the next.
class BlackoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::DeleteSettingsKey();
        app_test::ResetProcessState();
    }

    void TearDown() override {
        // The list may hold a null handle from a failed creation or a window already gone;
        // IsWindow is false for both.
        for (HWND w : blackWindows) {
            if (IsWindow(w)) DestroyWindow(w);
        }
        if (bubble != nullptr && IsWindow(bubble)) DestroyWindow(bubble);
        // A quit message belongs to the thread, not to a window, so one left here would count as a
        // stop in the next test.
        DispatchPending();
    }

    // The running bubble window with its real procedure; shown, it has the focus.
    void OpenBubbleWindow(bool show = true) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = SaverWindowProc;
        windowClass.hInstance = instanceHandle;
        windowClass.lpszClassName = bubbleClassName;
        WNDCLASSEXA existing = {};
        existing.cbSize = sizeof existing;
        // A class outlives its windows, and registering the same name twice fails, so later calls
        // in this process reuse the first registration.
        if (!GetClassInfoExA(instanceHandle, bubbleClassName, &existing)) RegisterClassExA(&windowClass);
        bubble = CreateWindowExA(WS_EX_TOPMOST, bubbleClassName, "Froth-Flotter", WS_POPUP, 0, 0,
                                 sim::world.screenWidth, sim::world.screenHeight, nullptr, nullptr, instanceHandle,
                                 nullptr);
        ASSERT_NE(bubble, nullptr);
        // Set before the window is shown, because ShowWindow sends messages to the procedure
        // before it returns.
        mainWindow = bubble;
        if (show) ShowWindow(bubble, SW_SHOW);
        DispatchPending();
    }

    HWND OpenBlack(const RECT& area) {
        const HWND w = CreateBlackoutWindow(area);
        // Kept before the caller checks it, so TearDown reaches the window whatever the test does
        // next.
        blackWindows.push_back(w);
        DispatchPending();
        return w;
    }

    // True when the run was stopped: the quit is posted and the bubble window's timer is gone.
    bool Stopped() {
        const bool quit = DispatchPending();
        // KillTimer returns 0 when the window has no timer 1, which makes it a probe, but one that
        // removes a timer it finds. The next line puts it back at 50 ms; without that, a second
        // call on a running window would see no quit and no timer, and fail the comparison.
        const bool timerGone = KillTimer(bubble, 1) == 0;
        if (!timerGone) SetTimer(bubble, 1, 50, nullptr);
        EXPECT_EQ(quit, timerGone) << "a stop is the quit and the timer together";
        return quit;
    }

    HWND bubble = nullptr;
    std::vector<HWND> blackWindows;
};

TEST_F(BlackoutTest, WithOneMonitorNothingIsMade) {
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "this test needs a screen of one monitor";
    OpenBubbleWindow();
    CreateBlackoutWindows();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // A registered class stays until it is unregistered or the process ends, so this holds only
    // while no earlier test in the process has made a black window.
    EXPECT_FALSE(GetClassInfoExA(instanceHandle, blackoutClassName, &windowClass)) << "no class registered";
    EXPECT_EQ(FindWindowA(blackoutClassName, nullptr), nullptr);
    EXPECT_FALSE(Stopped());
}

TEST_F(BlackoutTest, TheEnumerationSkipsThePrimaryAndAMonitorThatIsGone) {
    OpenBubbleWindow();
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    RECT rect = {};
    // A monitor enumeration ends at the first FALSE, so even a skipped monitor has to answer TRUE
    // for those after it to be visited.
    EXPECT_TRUE(BlackOutMonitor(primary, nullptr, &rect, 0));
    // A handle that names no monitor, as one unplugged during the enumeration would.
    EXPECT_TRUE(BlackOutMonitor(reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x7FFF0123)), nullptr, &rect, 0))
        << "the enumeration goes on";
    EXPECT_EQ(FindWindowA(blackoutClassName, nullptr), nullptr);
    EXPECT_FALSE(Stopped());
}

TEST_F(BlackoutTest, ABlackTopmostPopupOverTheMonitorThatTakesNoFocus) {
    OpenBubbleWindow();
    // Without the focus at the start, the later checks that the bubble window keeps it would prove
    // nothing.
    ASSERT_EQ(GetFocus(), bubble);
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        const HWND black = OpenBlack(a.rect);
        ASSERT_NE(black, nullptr);
        char className[64] = {};
        GetClassNameA(black, className, sizeof className);
        EXPECT_STREQ(className, blackoutClassName);
        // The system adds WS_CLIPSIBLINGS to a popup by itself, so it is masked out; the rest must
        // match exactly, and any further style bit fails.
        EXPECT_EQ(GetWindowLongA(black, GWL_STYLE) & ~WS_CLIPSIBLINGS, static_cast<LONG>(WS_POPUP | WS_VISIBLE))
            << "no caption, no border";
        const LONG exStyle = GetWindowLongA(black, GWL_EXSTYLE);
        EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
        EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0);
        RECT rect = {};
        GetWindowRect(black, &rect);
        EXPECT_TRUE(EqualRect(&rect, &a.rect));
        EXPECT_EQ(GetFocus(), bubble) << "the bubble window keeps the focus";
        EXPECT_EQ(GetForegroundWindow(), bubble);
        // MA_NOACTIVATE refuses the activation but still lets the click through, so a button
        // pressed over the black window reaches its procedure.
        EXPECT_EQ(SendMessageA(black, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(black),
                               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
                  MA_NOACTIVATE);
        EXPECT_EQ(KillTimer(black, 1), 0) << "no timer";
        EXPECT_FALSE(Stopped()) << "showing it ended nothing";
    }
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExA(instanceHandle, blackoutClassName, &windowClass));
    // Stock objects are shared, so comparing the handles is enough to tell the brush.
    EXPECT_EQ(windowClass.hbrBackground, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(windowClass.hCursor, nullptr) << "no pointer over it";
    EXPECT_EQ(windowClass.lpfnWndProc, BlackoutWindowProc);
}

// The messages go to one window in order, and the outcome is checked once, after the last.
struct InputCase {
    const char* name;
    std::vector<Message> messages;  // mouse positions in the black window's client area
    bool stops;
};

// Only the horizontal distance counts: 4 pixels either way go on, 5 stop, and 290 straight down go
// on. The moves of 2, 2 and 1 pixels show that it is measured from the start position, not from
// the previous move.
TEST_F(BlackoutTest, PointerAndButtonsOverABlackWindowEndTheRunInScreenCoordinates) {
    // The start position lies over the black window, 100 px from its left edge, 300 from its top.
    const InputCase cases[] = {
        {"pointer where it was", {{WM_MOUSEMOVE, 0, Position(100, 300)}}, false},
        {"4 right", {{WM_MOUSEMOVE, 0, Position(104, 300)}}, false},
        {"4 left", {{WM_MOUSEMOVE, 0, Position(96, 300)}}, false},
        {"straight down, far", {{WM_MOUSEMOVE, 0, Position(100, 590)}}, false},
        {"5 right", {{WM_MOUSEMOVE, 0, Position(105, 300)}}, true},
        {"5 left", {{WM_MOUSEMOVE, 0, Position(95, 300)}}, true},
        {"5 right a pixel at a time",
         {{WM_MOUSEMOVE, 0, Position(102, 300)}, {WM_MOUSEMOVE, 0, Position(104, 300)},
          {WM_MOUSEMOVE, 0, Position(105, 300)}},
         true},
        {"left button pressed", {{WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 300)}}, true},
        {"right button pressed", {{WM_RBUTTONDOWN, MK_RBUTTON, Position(100, 300)}}, true},
        {"middle button pressed", {{WM_MBUTTONDOWN, MK_MBUTTON, Position(100, 300)}}, true},
        {"side button pressed", {{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), Position(100, 300)}}, true},
        {"left button released", {{WM_LBUTTONUP, 0, Position(100, 300)}}, false},
        {"right button released", {{WM_RBUTTONUP, 0, Position(100, 300)}}, false},
        {"key released", {{WM_KEYUP, VK_ESCAPE, 0}}, false},
    };
    // Destroying a visible window is slow under Wine: one black window per area serves all
    // cases, and each case gets a fresh hidden bubble window.
    for (const Area& a : areas) {
        const HWND black = OpenBlack(a.rect);
        ASSERT_NE(black, nullptr);
        for (const InputCase& c : cases) {
            SCOPED_TRACE(std::string(a.name) + ": " + c.name);
            // Clears what a stopped case left behind, since the black window is shared but the
            // process state must be fresh.
            app_test::ResetProcessState();
            OpenBubbleWindow(false);
            // Set after the reset and the window's creation, so that this value is the one in
            // force. For the area at -1280, -100 it is (-1180, 200), and client x 105 is screen x
            // -1175, 5 to the right; comparing client coordinates directly would be off by the
            // window's origin.
            startCursor = {a.rect.left + 100, a.rect.top + 300};
            for (const Message& m : c.messages) SendMessageA(black, m.message, m.wParam, m.lParam);
            // Asked while the bubble window still exists, because its timer is part of the answer.
            EXPECT_EQ(Stopped(), c.stops);
            EXPECT_EQ(sim::world.testOverlayOn, 0) << "the overlay belongs to the bubble window";
            EXPECT_EQ(sim::world.infoOpen, 0) << "so does the info dialog";
            DestroyWindow(bubble);
            bubble = nullptr;
            // Takes out whatever the destruction posted, so the next case starts with an empty
            // queue.
            DispatchPending();
        }
    }
}

}  // namespace
