// RunSaver end to end in this process: the class and window it makes, the hidden pointer,
// the loop that ends with the first stop, and the result when the class cannot be registered.
#include "app/saver_window.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "app/process_start.h"
#include "app/views.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

// What the timer callback saw while the loop ran.
struct RunningSaver {
    bool seen;
    HWND window;
    char className[64];
    char caption[64];
    LONG style;
    LONG exStyle;
    RECT rect;
    int cursorCount;  // the display counter after one more hide and show
    HDC memoryDCWhileRunning;
};

RunningSaver running;

// Runs inside the saver's message loop: looks at the window, then presses and releases Escape on it.
void CALLBACK LookThenStop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    running.seen = true;
    running.window = mainWindow;
    GetClassNameA(mainWindow, running.className, sizeof running.className);
    GetWindowTextA(mainWindow, running.caption, sizeof running.caption);
    running.style = GetWindowLongA(mainWindow, GWL_STYLE);
    running.exStyle = GetWindowLongA(mainWindow, GWL_EXSTYLE);
    GetWindowRect(mainWindow, &running.rect);
    running.cursorCount = ShowCursor(TRUE);
    ShowCursor(FALSE);
    running.memoryDCWhileRunning = MainView().surface.memoryDC;
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(mainWindow, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
}

TEST(RunSaverTest, RunsTheTopmostPopupUntilTheFirstStop) {
    app_test::DeleteSettingsKey();
    app_test::ResetProcessState();
    running = {};
    SetTimer(nullptr, 0, 10, LookThenStop);

    EXPECT_EQ(RunSaver(), 1);

    ASSERT_TRUE(running.seen) << "the loop dispatched the timer";
    EXPECT_STREQ(running.className, "ScreenSaver");
    EXPECT_STREQ(running.caption, "Froth-Flotter");
    EXPECT_EQ(running.style & ~WS_CLIPSIBLINGS, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_NE(running.exStyle & WS_EX_TOPMOST, 0);
    EXPECT_EQ(running.rect.left, 0);
    EXPECT_EQ(running.rect.top, 0);
    EXPECT_EQ(running.rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(running.rect.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(running.cursorCount, 0) << "hidden exactly once";
    EXPECT_NE(running.memoryDCWhileRunning, nullptr);
    EXPECT_EQ(MainView().surface.memoryDC, nullptr) << "the stop deleted the memory DC";
    EXPECT_EQ(GetObjectType(running.memoryDCWhileRunning), 0u);
    EXPECT_TRUE(IsWindow(running.window)) << "the stop does not destroy the window";

    // Asked in the class's own (wide) form, which gives its procedure rather than a thunk.
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExW(instanceHandle, L"ScreenSaver", &windowClass));
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(windowClass.lpfnWndProc, SaverWindowProc);
    EXPECT_EQ(windowClass.hbrBackground, backgroundBrush);
    EXPECT_NE(windowClass.hIcon, nullptr) << "icon group 103 of the program";
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);

    // The class now exists, so a second run cannot register it.
    EXPECT_EQ(RunSaver(), -1);
    EXPECT_EQ(mainWindow, running.window) << "no second window was made";

    DestroyWindow(running.window);
    app_test::DispatchPending();
    ShowCursor(TRUE);
    app_test::DeleteSettingsKey();
}

}  // namespace
