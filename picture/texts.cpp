// The test overlay's text: every counter of the world in fixed-width fields.
#include "picture/texts.h"

#include <cstdio>

namespace {

constexpr char overlayFormat[] =
    "Test:\n"
    "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
    "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
    "%.3d:%.5d:";

}  // namespace

int FormatTestOverlay(const sim::World& w, char* out, std::size_t size) {
    const auto& b = w.bubbles;
    // The minutes are counted unsigned but printed as the int that %d reads.
    const auto minutes = static_cast<std::int32_t>(w.elapsedMinutes);
    return std::snprintf(out, size, overlayFormat,
        b[0].lastOverlap, b[1].lastOverlap, b[2].lastOverlap, b[3].lastOverlap,
        b[4].lastOverlap, b[5].lastOverlap, b[6].lastOverlap, b[7].lastOverlap,
        b[8].lastOverlap, b[9].lastOverlap, b[10].lastOverlap, b[11].lastOverlap,
        b[12].lastOverlap, b[13].lastOverlap, b[14].lastOverlap, b[15].lastOverlap,
        b[16].lastOverlap, b[17].lastOverlap, b[18].lastOverlap, b[19].lastOverlap,
        b[20].lastOverlap, b[21].lastOverlap, b[22].lastOverlap, b[23].lastOverlap,
        b[24].lastOverlap, b[25].lastOverlap, b[26].lastOverlap, b[27].lastOverlap,
        b[28].lastOverlap, b[29].lastOverlap, b[30].lastOverlap, b[31].lastOverlap,
        w.stuckCount, minutes);
}
