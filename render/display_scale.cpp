// The DPI questions, asked of whatever the system offers: the newer functions are looked up at
// run time, so that the program still starts on systems that lack them.
#include "render/display_scale.h"

namespace {

using WindowDpiFunction = UINT(WINAPI*)(HWND);
using MonitorDpiFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// MDT_EFFECTIVE_DPI: the DPI the user's scale setting gives the monitor.
constexpr int effectiveDpi = 0;

template <typename Function>
Function Find(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Looked up once each. Plain variables, not function statics: those bring the runtime's
// guarded initialisation, and with it much of the C++ runtime, into the program file.
bool queriesFound = false;
WindowDpiFunction windowDpiQuery = nullptr;
MonitorDpiFunction monitorDpiQuery = nullptr;
std::int32_t systemDpi = 0;

void FindQueries() {
    if (queriesFound) return;
    queriesFound = true;
    windowDpiQuery = Find<WindowDpiFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    // shcore is a system library from Windows 8.1 on; loaded once, never freed.
    monitorDpiQuery = Find<MonitorDpiFunction>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
}

}  // namespace

std::int32_t SystemDpi() {
    if (systemDpi == 0) {
        const HDC screen = GetDC(nullptr);
        systemDpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        if (systemDpi <= 0) systemDpi = baseDpi;
    }
    return systemDpi;
}

std::int32_t MonitorDpi(HMONITOR monitor) {
    FindQueries();
    if (const MonitorDpiFunction query = monitorDpiQuery; query != nullptr && monitor != nullptr) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(query(monitor, effectiveDpi, &x, &y)) && x > 0) return static_cast<std::int32_t>(x);
    }
    return SystemDpi();
}

std::int32_t WindowDpi(HWND window) {
    FindQueries();
    if (const WindowDpiFunction query = windowDpiQuery; query != nullptr && window != nullptr) {
        const UINT dpi = query(window);
        if (dpi > 0) return static_cast<std::int32_t>(dpi);
    }
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}
