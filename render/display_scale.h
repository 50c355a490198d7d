// The scale of a monitor: its DPI over the 96 at which the saver's worlds and art are sized.
// The worlds live in logical pixels, as a program unaware of DPI would see the monitor; the
// frames are drawn in the monitor's own pixels, each element at its logical place times the scale.
#pragma once

#include <windows.h>

#include <cstdint>

#include "sim/world.h"

using sim::baseDpi;

// value × numerator / denominator rounded to the nearest, halves away from zero, as MulDiv
// rounds; kept within 32 bits where MulDiv would fail.
std::int32_t ScaleRounded(std::int32_t value, std::int32_t numerator, std::int32_t denominator);

// A length or place in logical pixels, in the monitor's pixels, and back.
inline std::int32_t ToPhysical(std::int32_t logical, std::int32_t dpi) {
    return ScaleRounded(logical, dpi, baseDpi);
}
inline std::int32_t ToLogical(std::int32_t physical, std::int32_t dpi) {
    return ScaleRounded(physical, baseDpi, dpi);
}

// The nearest whole factor of the scale, at least 1: the width of an outline and the factor
// by which the glint's art is enlarged.
inline std::int32_t WholeScale(std::int32_t dpi) {
    const std::int32_t whole = (dpi + baseDpi / 2) / baseDpi;
    return whole > 1 ? whole : 1;
}

// The DPI of the monitor a window lies on, as the system reports it to a program aware of
// every monitor's DPI: GetDpiForWindow where the system has it (Windows 10 1607), else the
// monitor's effective DPI (Windows 8.1), else the system's.
std::int32_t WindowDpi(HWND window);
// The same for a monitor.
std::int32_t MonitorDpi(HMONITOR monitor);
// The DPI the system's stock fonts are made for.
std::int32_t SystemDpi();
