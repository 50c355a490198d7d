// The floor a saver's whole-process cost is measured against: one topmost window on every
// monitor, each with a kept frame bitmap of its monitor's size; with the same 50 ms timer,
// each tick one black fill of every kept bitmap and one copy of it to its window. Ends by
// itself after the seconds on its command line.
//   floor_saver SECONDS [kept] [boxes N [flushed]]
// Each tick selects the kept bitmap into the memory DC and back, unless "kept" follows: then
// it stays selected from the start. Under Wine selecting a bitmap costs more than the fill
// and the copy together, so the two figures tell that cost apart.
// With "boxes N" it draws nothing: each tick it copies N small boxes spread over the window,
// each a pixel further on than the tick before, as a saver sends its bubbles' changes; the
// bitmap stays selected. That is the least any saver changing N small places a tick can
// cost. With "flushed" too it waits, with no time to wait, after every copy: under Wine a
// wait sends what was drawn into the window to the X server, so each box goes alone instead
// of all in one image of the rectangle around them.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR tickTimer = 1;
constexpr UINT_PTR endTimer = 2;
constexpr UINT tickPeriod = 50;
constexpr int windowsMax = 16;
constexpr int boxSide = 16;  // a bubble of the bench's size, with its glint, moving a step

// What one monitor's window draws with.
struct FloorWindow {
    HWND window = nullptr;
    HDC windowDC = nullptr;
    HDC memoryDC = nullptr;
    HBITMAP frameBitmap = nullptr;
    int width = 0;
    int height = 0;
};

FloorWindow windows[windowsMax];
int windowCount = 0;
bool bitmapsKeptSelected = false;
int boxesPerTick = 0;  // 0: the fill and the whole copy
bool flushEveryBox = false;
unsigned tickCount = 0;

// Spread over the window by two coprime strides, and moving diagonally.
void CopyBoxes(const FloorWindow& f) {
    const int spanX = f.width > boxSide ? f.width - boxSide : 1;
    const int spanY = f.height > boxSide ? f.height - boxSide : 1;
    for (int k = 0; k < boxesPerTick; ++k) {
        const int x = static_cast<int>((static_cast<unsigned>(k) * 397u + tickCount) % static_cast<unsigned>(spanX));
        const int y = static_cast<int>((static_cast<unsigned>(k) * 229u + tickCount) % static_cast<unsigned>(spanY));
        BitBlt(f.windowDC, x, y, boxSide, boxSide, f.memoryDC, x, y, SRCCOPY);
        if (flushEveryBox) MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    }
}

void OnTick() {
    ++tickCount;
    if (boxesPerTick > 0) {
        for (int i = 0; i < windowCount; ++i) CopyBoxes(windows[i]);
        return;
    }
    for (int i = 0; i < windowCount; ++i) {
        const FloorWindow& f = windows[i];
        HGDIOBJ saved = bitmapsKeptSelected ? nullptr : SelectObject(f.memoryDC, f.frameBitmap);
        PatBlt(f.memoryDC, 0, 0, f.width, f.height, BLACKNESS);
        BitBlt(f.windowDC, 0, 0, f.width, f.height, f.memoryDC, 0, 0, SRCCOPY);
        if (!bitmapsKeptSelected) SelectObject(f.memoryDC, saved);
    }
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

bool OpenFloorWindow(HINSTANCE instance, const RECT& area) {
    if (windowCount == windowsMax) return false;
    FloorWindow& f = windows[windowCount];
    f.width = area.right - area.left;
    f.height = area.bottom - area.top;
    f.window = CreateWindowExA(WS_EX_TOPMOST, "FloorSaver", "floor", WS_POPUP, area.left, area.top, f.width,
                               f.height, nullptr, nullptr, instance, nullptr);
    if (f.window == nullptr) return false;
    f.windowDC = GetDC(f.window);
    f.memoryDC = CreateCompatibleDC(f.windowDC);
    f.frameBitmap = CreateCompatibleBitmap(f.windowDC, f.width, f.height);
    if (bitmapsKeptSelected) SelectObject(f.memoryDC, f.frameBitmap);
    ShowWindow(f.window, SW_SHOW);
    ++windowCount;
    return true;
}

BOOL CALLBACK OpenOnMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM instance) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) OpenFloorWindow(reinterpret_cast<HINSTANCE>(instance), info.rcMonitor);
    return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const int seconds = std::atoi(commandLine) > 0 ? std::atoi(commandLine) : 10;
    const char* boxes = std::strstr(commandLine, "boxes ");
    if (boxes != nullptr) {
        boxesPerTick = std::atoi(boxes + 6);
        flushEveryBox = std::strstr(commandLine, "flushed") != nullptr;
    }
    bitmapsKeptSelected = std::strstr(commandLine, "kept") != nullptr || boxesPerTick > 0;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "FloorSaver";
    if (RegisterClassA(&windowClass) == 0) return 1;
    EnumDisplayMonitors(nullptr, nullptr, OpenOnMonitor, reinterpret_cast<LPARAM>(instance));
    if (windowCount == 0) {
        // No monitor list: the primary screen, as a single-monitor saver sees it.
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (!OpenFloorWindow(instance, screen)) return 1;
    }
    // One timer drives every window's tick, as the saver's one world clock does.
    SetTimer(windows[0].window, tickTimer, tickPeriod, nullptr);
    SetTimer(windows[0].window, endTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    for (int i = windowCount - 1; i >= 0; --i) {
        DeleteDC(windows[i].memoryDC);  // first: a bitmap still selected cannot be deleted
        DeleteObject(windows[i].frameBitmap);
    }
    return 0;
}
