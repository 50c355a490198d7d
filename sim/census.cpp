// The overlap census in integers, equal in every answer to the square-root comparison.
#include "sim/census.h"

#include "sim/wrap.h"

namespace sim {

bool IsCloser(std::int32_t diameter, std::int32_t s) {
    // A wrapped negative s has no real square root (NaN compares false), and no root
    // is below a diameter of 0 or less. Otherwise s < 2^31, so sqrt(s) < 46341: the
    // rounded root of d*d - 1 stays below d and the exact test s < d*d is equivalent;
    // in 64 bits it also covers every diameter above 46340, which exceeds any such root.
    if (s < 0 || diameter <= 0) {
        return false;
    }
    return static_cast<std::int64_t>(s) <
           static_cast<std::int64_t>(diameter) * static_cast<std::int64_t>(diameter);
}

void CountOverlaps(World& w, int k) {
    const Bubble& me = w.bubbles[k];
    const std::int32_t cx = WrapAdd(me.left, w.radius);
    const std::int32_t cy = WrapAdd(me.top, w.radius);
    for (int j = 0; j < slotCount; ++j) {
        if (j == k) {
            continue;
        }
        const Bubble& other = w.bubbles[j];
        const std::int32_t dx = WrapAbs(WrapSub(cx, WrapAdd(other.left, w.radius)));
        const std::int32_t dy = WrapAbs(WrapSub(cy, WrapAdd(other.top, w.radius)));
        const std::int32_t s = WrapAdd(WrapMul(dx, dx), WrapMul(dy, dy));
        if (IsCloser(w.settings.diameter, s)) {
            // One touch is enough: the census counts at most one per call.
            ++w.overlapCount;
            return;
        }
    }
}

}  // namespace sim
