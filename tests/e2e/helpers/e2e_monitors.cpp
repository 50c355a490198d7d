// e2e-monitors: prints the monitors this Wine prefix sees on its display, one line each
// ("monitor LEFT,TOP,RIGHT,BOTTOM primary=0|1"), then the count the system reports.
#include "helper_common.h"

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        std::printf("monitor %ld,%ld,%ld,%ld primary=%d\n", r.left, r.top, r.right, r.bottom,
                    (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    }
    return TRUE;
}

}  // namespace

int main() {
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    std::printf("count %d\n", GetSystemMetrics(SM_CMONITORS));
    std::fflush(stdout);
    return 0;
}
