// Reading and numbering the monitors.
#include "app/monitor_layout.h"

#include <algorithm>

#include "render/display_scale.h"

namespace {

// Goes on to the end of the list even once every view is taken: the primary may come last.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& layout = *reinterpret_cast<MonitorLayout*>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    // A monitor that cannot be asked about (say, it has just gone) is left out.
    if (GetMonitorInfoW(monitor, &info)) {
        AddListedMonitor(layout, {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0, MonitorDpi(monitor)});
    }
    return TRUE;
}

bool ComesBefore(const Monitor& a, const Monitor& b) {
    if (a.primary != b.primary) return a.primary;
    if (a.area.left != b.area.left) return a.area.left < b.area.left;
    return a.area.top < b.area.top;
}

}  // namespace

void AddListedMonitor(MonitorLayout& layout, const Monitor& listed) {
    const int room = static_cast<int>(layout.monitors.size());
    if (layout.count < room) {
        layout.monitors[layout.count++] = listed;
    } else if (listed.primary) {
        // No view is left, and none of the kept ones is the primary: it takes the place of the
        // monitor listed last, whose screen the system blanks instead.
        layout.monitors[room - 1] = listed;
    }
}

void OrderMonitors(MonitorLayout& layout) {
    // Stable, so that two monitors at the same corner keep the system's order: an insertion sort
    // in place, since std::stable_sort's buffer would bring the allocator and the exception
    // runtime into the program file, several times its size.
    for (int i = 1; i < layout.count; ++i) {
        const Monitor moving = layout.monitors[i];
        int j = i;
        for (; j > 0 && ComesBefore(moving, layout.monitors[j - 1]); --j) {
            layout.monitors[j] = layout.monitors[j - 1];
        }
        layout.monitors[j] = moving;
    }
    layout.bounds = RECT{};
    for (int i = 0; i < layout.count; ++i) {
        const RECT& r = layout.monitors[i].area;
        if (i == 0) {
            layout.bounds = r;
            continue;
        }
        layout.bounds.left = std::min(layout.bounds.left, r.left);
        layout.bounds.top = std::min(layout.bounds.top, r.top);
        layout.bounds.right = std::max(layout.bounds.right, r.right);
        layout.bounds.bottom = std::max(layout.bounds.bottom, r.bottom);
    }
}

void ReadMonitorLayout(MonitorLayout& layout) {
    layout.count = 0;
    if (GetSystemMetrics(SM_CMONITORS) >= 2) {
        EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
    }
    // One monitor, or none the system would describe: the primary screen as the saver sizes it.
    if (layout.count == 0) {
        layout.monitors[0] = {RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true,
                              MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY))};
        layout.count = 1;
    }
    OrderMonitors(layout);
}

bool RectInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
