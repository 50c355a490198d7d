// The DPI of windows and monitors, as Windows reports it. What a DPI makes of a length, the
// rounding that goes with these lookups wherever they are used, is in picture/scale.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "picture/scale.h"

// The DPI of the monitor a window lies on, as the system reports it to a program aware of
// every monitor's DPI: GetDpiForWindow where the system has it (Windows 10 1607), else the
// monitor's effective DPI (Windows 8.1), else the system's.
std::int32_t WindowDpi(HWND window);
// The same for a monitor.
std::int32_t MonitorDpi(HMONITOR monitor);
// The DPI the system's stock fonts are made for.
std::int32_t SystemDpi();
