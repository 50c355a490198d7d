// e2e-focus [MS]: shows a small window of its own and takes the keyboard focus with it, as a
// user switching to another program would; keeps it for MS milliseconds (default 1500).
#include "helper_common.h"

namespace {

LRESULT CALLBACK FocusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD holdMs = argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 1500;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FocusWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "E2eFocus";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "E2eFocus", "e2e-focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 120, 90,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    e2e::PumpUntil(300, [] { return false; });
    std::printf("focus foreground=%d\n", GetForegroundWindow() == window ? 1 : 0);
    std::fflush(stdout);
    e2e::PumpUntil(holdMs, [] { return false; });
    DestroyWindow(window);
    return 0;
}
