// Declaring the DPI awareness through whichever function the system has, found at run time.
#include "app/dpi_awareness.h"

#include <windows.h>

namespace {

using SetContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using SetAwarenessFunction = HRESULT(WINAPI*)(int);
using SetAwareFunction = BOOL(WINAPI*)();

// PROCESS_PER_MONITOR_DPI_AWARE of SetProcessDpiAwareness.
constexpr int perMonitorAware = 2;

template <typename Function>
Function Find(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void DeclareDpiAwareness() {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (const auto setContext = Find<SetContextFunction>(user32, "SetProcessDpiAwarenessContext")) {
        // Windows 10 1607 has the function but not version 2, and says so.
        if (!setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) && GetLastError() == ERROR_INVALID_PARAMETER) {
            setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        }
        return;
    }
    // shcore is a system library from Windows 8.1 on; it stays loaded.
    if (const auto setAwareness = Find<SetAwarenessFunction>(LoadLibraryW(L"shcore.dll"), "SetProcessDpiAwareness")) {
        setAwareness(perMonitorAware);
        return;
    }
    if (const auto setAware = Find<SetAwareFunction>(user32, "SetProcessDPIAware")) setAware();
}
