// The floor a saver's whole-process cost is measured against: a topmost full-screen window
// with the same 50 ms timer, each tick one black fill of a kept frame bitmap and one copy of
// the whole frame to the window. Ends by itself after the seconds on its command line.
#include <windows.h>

#include <cstdlib>

namespace {

constexpr UINT_PTR tickTimer = 1;
constexpr UINT_PTR endTimer = 2;
constexpr UINT tickPeriod = 50;

HDC windowDC = nullptr;
HDC memoryDC = nullptr;
HBITMAP frameBitmap = nullptr;
int width = 0;
int height = 0;

void OnTick() {
    HGDIOBJ saved = SelectObject(memoryDC, frameBitmap);
    PatBlt(memoryDC, 0, 0, width, height, BLACKNESS);
    BitBlt(windowDC, 0, 0, width, height, memoryDC, 0, 0, SRCCOPY);
    SelectObject(memoryDC, saved);
}

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == endTimer) {
            PostQuitMessage(0);
        } else {
            OnTick();
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const int seconds = std::atoi(commandLine) > 0 ? std::atoi(commandLine) : 10;
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "FloorSaver";
    if (RegisterClassA(&windowClass) == 0) return 1;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "FloorSaver", "floor", WS_POPUP, 0, 0, width, height, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    windowDC = GetDC(window);
    memoryDC = CreateCompatibleDC(windowDC);
    frameBitmap = CreateCompatibleBitmap(windowDC, width, height);
    ShowWindow(window, SW_SHOW);
    SetTimer(window, tickTimer, tickPeriod, nullptr);
    SetTimer(window, endTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    DeleteObject(frameBitmap);
    DeleteDC(memoryDC);
    return 0;
}
