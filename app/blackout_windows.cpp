// The black windows of the other monitors: class "ScreenSaverBlack", no timer, no drawing;
// their own pointer and button rules end the run.
#include "app/blackout_windows.h"

#include <cstdint>

#include "app/saver_window.h"
#include "render/surfaces.h"

namespace {

constexpr char blackoutClassName[] = "ScreenSaverBlack";

bool blackoutClassReady = false;

bool RegisterBlackoutClass() {
    if (blackoutClassReady) return true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BlackoutWindowProc;
    windowClass.hInstance = instanceHandle;
    // No cursor: the pointer stays hidden over these windows whatever the display count is.
    windowClass.hCursor = nullptr;
    // The class brush is all the drawing these windows get.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = blackoutClassName;
    blackoutClassReady = RegisterClassExA(&windowClass) != 0;
    return blackoutClassReady;
}

void OnBlackoutMouseMove(HWND window, LPARAM position) {
    // These windows do not lie at the origin: the rule is kept in screen coordinates.
    POINT where = {static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
    ClientToScreen(window, &where);
    StopIfPointerMovedAway(where.x);
}

void OnBlackoutButtonDown() {
    // Any press ends the run; the overlay and the info dialog belong to the bubble window.
    StopSaver();
}

void OnBlackoutSetCursor() {
    SetCursor(nullptr);
}

}  // namespace

LRESULT CALLBACK BlackoutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click must not activate: the bubble window would lose the focus and end the run
        // for the wrong reason, and key releases must keep going to it.
        return MA_NOACTIVATE;
    case WM_SETCURSOR:
        OnBlackoutSetCursor();
        return TRUE;
    case WM_MOUSEMOVE:
        OnBlackoutMouseMove(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        OnBlackoutButtonDown();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateBlackoutWindow(const RECT& area) {
    if (!RegisterBlackoutClass()) return nullptr;
    const HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, blackoutClassName, "", WS_POPUP,
                                        area.left, area.top, area.right - area.left, area.bottom - area.top,
                                        nullptr, nullptr, instanceHandle, nullptr);
    if (window == nullptr) return nullptr;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

BOOL CALLBACK BlackOutMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0) {
        // The window goes with the process, like the bubble window.
        CreateBlackoutWindow(info.rcMonitor);
    }
    return TRUE;
}

void CreateBlackoutWindows() {
    // With one monitor there is nothing to cover, and nothing is registered or made.
    if (GetSystemMetrics(SM_CMONITORS) < 2) return;
    EnumDisplayMonitors(nullptr, nullptr, BlackOutMonitor, 0);
}
