// INTERIM, until the platform-free picture folder is on main: the frame's scale rounding and
// the bubble's drawing description as render/ has them for Windows, which this program cannot
// include (its header brings windows.h). Goes when the shared picture is wired up.
#pragma once

#include <cstdint>

#include "render/bubble_drawing.h"
#include "sim/world.h"

std::int32_t ScaleRounded(std::int32_t value, std::int32_t numerator, std::int32_t denominator);
inline std::int32_t ToPhysical(std::int32_t logical, std::int32_t dpi) {
    return ScaleRounded(logical, dpi, sim::baseDpi);
}
inline std::int32_t ToLogical(std::int32_t physical, std::int32_t dpi) {
    return ScaleRounded(physical, sim::baseDpi, dpi);
}
inline std::int32_t WholeScale(std::int32_t dpi) {
    const std::int32_t whole = (dpi + sim::baseDpi / 2) / sim::baseDpi;
    return whole > 1 ? whole : 1;
}
