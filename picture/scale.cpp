// The rounding of scaled lengths, in 64 bits so that no product overflows.
#include "picture/scale.h"

#include <limits>

std::int32_t ScaleRounded(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
    // A zero denominator, as ToLogical passes for a DPI of 0, must leave here before the division
    // below.
    if (denominator <= 0 || numerator == denominator) return value;
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    // Division truncates towards zero, so negatives are rounded by magnitude: 3 × 144 / 96 gives
    // (432 + 48) / 96 = 5, and -3 gives -5.
    const std::int64_t rounded = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (rounded < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}
