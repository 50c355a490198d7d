// The info dialog from its real template, run modally as the saver runs it: where it stands,
// that it is topmost, and how it ends.
#include <cstring>

#include "res/resource.h"
#include "settings/info_dialog.h"
#include "sim/world.h"
#include "tests/settings/settings_test_support.h"

namespace settingstest {
namespace {

// The dialog's subject: the world it reports to and the area it centres on. The world's own
// field is made larger than the area (as when it spans several monitors), so that a dialog
// centred on the world's field instead would stand elsewhere.
sim::World infoWorld;
InfoDialogSubject subject;

struct InfoDialogTest : ::testing::Test {
    void SetUp() override {
        infoWorld = sim::World{};
        infoWorld.screenWidth = 1824;
        infoWorld.screenHeight = 1000;
        infoWorld.infoOpen = 1;  // as the saver sets it just before it opens the dialog
        subject = {&infoWorld, 1024, 768};
    }
};

INT_PTR RunInfoDialog(const std::function<void(HWND)>& script) {
    return RunDialog(IDD_INFO, InfoDialogProc, reinterpret_cast<LPARAM>(&subject), script);
}

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The work area of the monitor a window stands on.
RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

TEST_F(InfoDialogTest, OpensTopmostAHundredPixelsAboveAndLeftOfTheCentre) {
    // On a scaled monitor the offset and the size are scaled with it (rounded as MulDiv
    // rounds), as the dialog's template is; the area is in the monitor's own pixels. Then the
    // dialog is kept inside its monitor's work area, here the test screen's whole 1024 x 768:
    // moved up or left only as far as that asks, and never above or left of it.
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ASSERT_EQ(screen.right, 1024);
    ASSERT_EQ(screen.bottom, 768);
    struct Case {
        const char* name;
        int width, height;
        int x, y;
        int dpi = 96;
        int outerWidth = 285, outerHeight = 295;
    } cases[] = {
        {"1024 x 768", 1024, 768, 412, 284},
        {"800 x 600", 800, 600, 300, 200},
        {"odd sizes truncate", 1023, 767, 411, 283},
        {"an area smaller than the dialog: at the work area's corner", 150, 110, 0, 0},
        {"1024 x 768 at 120 DPI", 1024, 768, 387, 259, 120, 356, 369},
        {"1024 x 768 at 144 DPI", 1024, 768, 362, 234, 144, 428, 443},
        {"1024 x 768 at 192 DPI: 6 pixels up, to the work area's bottom", 1024, 768, 312, 178, 192, 570, 590},
        {"1920 x 1080 at 192 DPI: moved up and left onto the 1024 x 768 monitor", 1920, 1080, 454, 178, 192, 570,
         590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        subject.areaWidth = c.width;
        subject.areaHeight = c.height;
        subject.dpi = c.dpi;
        infoWorld.infoOpen = 1;
        RECT placed{}, workArea{};
        LONG exStyle = 0;
        const INT_PTR result = RunInfoDialog([&](HWND dialog) {
            placed = WindowRect(dialog);
            workArea = WorkAreaOf(dialog);
            exStyle = GetWindowLongA(dialog, GWL_EXSTYLE);
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(infoWorld.infoOpen, 1) << "opening leaves the flag to the saver";
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(placed.left, c.x);
        EXPECT_EQ(placed.top, c.y);
        EXPECT_EQ(placed.right - placed.left, c.outerWidth);
        EXPECT_EQ(placed.bottom - placed.top, c.outerHeight);
        EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
        EXPECT_TRUE(EqualRect(&workArea, &screen)) << "the test screen's work area is the whole screen";
        EXPECT_GE(placed.left, workArea.left);
        EXPECT_GE(placed.top, workArea.top);
        EXPECT_LE(placed.right, workArea.right);
        EXPECT_LE(placed.bottom, workArea.bottom);
    }
}

TEST_F(InfoDialogTest, EveryWayOutClearsTheFlagAndEndsWithItsResult) {
    struct Case {
        const char* name;
        void (*end)(HWND);
        INT_PTR result;
    } cases[] = {
        {"OK button", [](HWND d) { PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); Pump(d); }, 1},
        {"Enter key", [](HWND d) { PressKey(d, VK_RETURN); }, 1},
        {"Escape key", [](HWND d) { PressKey(d, VK_ESCAPE); }, 2},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); Pump(d); }, 2},
        {"IDOK command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }, 1},
        {"IDCANCEL command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }, 2},
    };
    // A second world, as another window's, whose flag the dialog has no business with.
    sim::World otherWorld{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infoWorld.infoOpen = 1;
        otherWorld.infoOpen = 1;
        const sim::World before = infoWorld;
        const INT_PTR result = RunInfoDialog([&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, IDOK));
            c.end(dialog);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(infoWorld.infoOpen, 0);
        EXPECT_EQ(otherWorld.infoOpen, 1) << "only the subject's world is told";
        sim::World expected = before;
        expected.infoOpen = 0;
        EXPECT_EQ(std::memcmp(&infoWorld, &expected, sizeof expected), 0) << "the flag is all the dialog changes";
    }
}

// Any other command leaves the dialog open and puts it back in its place.
TEST_F(InfoDialogTest, OtherCommandsPlaceTheDialogAgain) {
    const INT_PTR result = RunInfoDialog([](HWND dialog) {
        SetWindowPos(dialog, HWND_NOTOPMOST, 5, 6, 100, 100, 0);
        ASSERT_EQ(WindowRect(dialog).left, 5);
        ASSERT_FALSE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4242, 0), 0);
        const RECT r = WindowRect(dialog);
        EXPECT_EQ(r.left, 412);
        EXPECT_EQ(r.top, 284);
        EXPECT_EQ(r.right - r.left, 285);
        EXPECT_EQ(r.bottom - r.top, 295);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(infoWorld.infoOpen, 1);
        EXPECT_TRUE(IsWindowVisible(dialog));
    });
    EXPECT_EQ(result, notEnded) << "only OK and Cancel end the dialog";
    EXPECT_EQ(infoWorld.infoOpen, 1);
}

// The saver behind the dialog ends when it loses the focus while infoOpen is 0. Closing
// the dialog hands the focus back to the window behind, and it must stay there.
int focusLostWhileClosed = 0;

LRESULT CALLBACK BehindWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KILLFOCUS && infoWorld.infoOpen == 0) ++focusLostWhileClosed;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches this thread's messages until done() holds or the milliseconds have passed;
// gives done() at the end. With no condition it pumps the whole time: a window in which a
// late message (a focus loss) would show itself.
bool PumpFor(DWORD milliseconds, bool (*done)() = nullptr) {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done != nullptr && done()) return true;
        Sleep(10);
    }
    return done != nullptr && done();
}

HWND behindWindow = nullptr;

TEST_F(InfoDialogTest, ClosingLeavesTheFocusWithTheWindowBehind) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BehindWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "InfoDialogTestBehind";
    RegisterClassExA(&windowClass);
    HWND behind = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                  1024, 768, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(behind, nullptr);
    behindWindow = behind;
    SetForegroundWindow(behind);
    SetFocus(behind);
    PumpFor(5000, [] { return GetFocus() == behindWindow; });
    ASSERT_EQ(GetFocus(), behind);

    struct Case {
        const char* name;
        void (*end)(HWND);
    } cases[] = {
        {"Enter key", [](HWND d) { PressKey(d, VK_RETURN); }},
        {"Escape key", [](HWND d) { PressKey(d, VK_ESCAPE); }},
        {"IDOK command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }},
        {"IDCANCEL command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        focusLostWhileClosed = 0;
        infoWorld.infoOpen = 1;
        RunInfoDialog([&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, IDOK));
            c.end(dialog);
        });
        // A focus loss after the close would arrive within this time.
        PumpFor(300);
        EXPECT_EQ(focusLostWhileClosed, 0);
        EXPECT_EQ(GetFocus(), behind);
        SetFocus(behind);
    }
    DestroyWindow(behind);
    UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
}  // namespace settingstest
