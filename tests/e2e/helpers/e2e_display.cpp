// e2e-display: changes the display's mode as a control panel does, and reports what the
// system then tells a top-level window.
//   e2e-display modes                 the modes the primary display offers ("mode WxH")
//   e2e-display set WxH[xBPP]         ChangeDisplaySettingsExW on the primary display;
//                                     prints "set result=N" (0 is DISP_CHANGE_SUCCESSFUL)
//   e2e-display reset                 back to the mode stored for the display (a null mode)
//   e2e-display watch --ms MS         a hidden top-level window that prints
//                                     "displaychange w=W h=H" for each WM_DISPLAYCHANGE it gets,
//                                     followed by the monitors seen at that moment; "ready" first
// The monitors are printed as e2e-monitors prints them: "monitor L,T,R,B primary=0|1".
#include "helper_common.h"

namespace {

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DISPLAYCHANGE) {
        std::printf("displaychange w=%u h=%u bpp=%u\n", LOWORD(lParam), HIWORD(lParam),
                    static_cast<unsigned>(wParam));
        e2e::PrintMonitors();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int Watch(DWORD ms) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WatchWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "E2eDisplayWatch";
    RegisterClassA(&windowClass);
    // Hidden and top-level: a display change is sent to every top-level window.
    HWND window = CreateWindowExA(0, "E2eDisplayWatch", "e2e-display-watch", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return 1;
    std::printf("ready\n");
    e2e::PrintMonitors();
    e2e::PumpUntil(ms, [] { return false; });
    DestroyWindow(window);
    return 0;
}

int ListModes() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        std::printf("mode %lux%lu bpp=%lu\n", mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
    }
    std::fflush(stdout);
    return 0;
}

// size "WxH" or "WxHxBPP", or null for the stored mode.
int SetMode(const char* size) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (size != nullptr) {
        int width = 0, height = 0, bits = 0;
        const int fields = std::sscanf(size, "%dx%dx%d", &width, &height, &bits);
        if (fields < 2) return 2;
        mode.dmPelsWidth = static_cast<DWORD>(width);
        mode.dmPelsHeight = static_cast<DWORD>(height);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        if (fields == 3) {
            mode.dmBitsPerPel = static_cast<DWORD>(bits);
            mode.dmFields |= DM_BITSPERPEL;
        }
    }
    const LONG result = ChangeDisplaySettingsExW(nullptr, size != nullptr ? &mode : nullptr, nullptr, 0, nullptr);
    std::printf("set result=%ld\n", result);
    e2e::PrintMonitors();
    return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "modes") return ListModes();
    if (command == "set" && argc > 2) return SetMode(argv[2]);
    if (command == "reset") return SetMode(nullptr);
    if (command == "watch") {
        DWORD ms = 10000;
        if (argc > 3 && std::strcmp(argv[2], "--ms") == 0) ms = std::strtoul(argv[3], nullptr, 0);
        return Watch(ms);
    }
    std::printf("usage error\n");
    return 2;
}
