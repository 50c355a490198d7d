// The scale of a monitor: its DPI over the 96 at which the saver's worlds and art are sized.
// The worlds live in logical pixels, as a program unaware of DPI would see the monitor; the
// frames are drawn in the monitor's own pixels, each element at its logical place times the scale.
#pragma once

#include <cstdint>

#include "sim/world.h"

using sim::baseDpi;

// value × numerator / denominator rounded to the nearest, halves away from zero, as Windows'
// MulDiv rounds; kept within 32 bits where MulDiv would fail.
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
