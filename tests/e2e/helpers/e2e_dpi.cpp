// e2e-dpi [--class NAME]: what the system says about DPI, for this helper and, with --class,
// for the first top-level window of that class (another process's): its awareness, as the
// system keeps it for the window, and its DPI. Prints
//   system dpi=N
//   window found=1 awareness=A dpi=N      (A: 0 unaware, 1 system, 2 per monitor; -1 unknown)
// or "window found=0".
#include "helper_common.h"

namespace {

template <typename Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

}  // namespace

int main(int argc, char** argv) {
    const char* className = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--class") == 0) className = argv[i + 1];
    }
    HDC screen = GetDC(nullptr);
    std::printf("system dpi=%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    if (className != nullptr) {
        const HWND window = FindWindowA(className, nullptr);
        if (window == nullptr) {
            std::printf("window found=0\n");
        } else {
            using GetWindowContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
            using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
            using GetWindowDpi = UINT(WINAPI*)(HWND);
            const auto context = Find<GetWindowContext>("GetWindowDpiAwarenessContext");
            const auto awareness = Find<GetAwareness>("GetAwarenessFromDpiAwarenessContext");
            const auto dpi = Find<GetWindowDpi>("GetDpiForWindow");
            const int aware = context && awareness ? static_cast<int>(awareness(context(window))) : -1;
            std::printf("window found=1 awareness=%d dpi=%u\n", aware, dpi ? dpi(window) : 0u);
        }
    }
    std::fflush(stdout);
    return 0;
}
