// The world step: at most one new bubble per tick, then every bubble's turn, then the
// count towards the periodic colour refresh.
#include "sim/step.h"

#include "sim/motion.h"
#include "sim/seeding.h"
#include "sim/wrap.h"

namespace sim {

bool IsSpawnCornerFree(const World& w) {
    // Slot 31 is the last one ever placed, so its corner never decides a placement.
    for (int j = 0; j < slotCount - 1; ++j) {
        const Bubble& b = w.bubbles[j];
        if (b.left <= w.spawnZone && b.top <= w.spawnZone) {
            return false;
        }
    }
    return true;
}

void StepWorld(World& w) {
    if (w.spawnedCount != w.settings.bubbleCount) {
        if (IsSpawnCornerFree(w)) {
            // Keeps counting past 32 (or forever for a negative count); only 32 slots exist.
            w.spawnedCount = WrapAdd(w.spawnedCount, 1);
        }
        // The handshake places each slot once, in the call in which spawnedCount reaches it.
        const std::int32_t n = w.spawnedCount;
        if (n >= 1 && n <= slotCount && w.spawnProgress == n - 1) {
            Bubble& b = w.bubbles[n - 1];
            b.left = 0;
            b.top = 0;
            b.right = w.settings.diameter;
            b.bottom = w.settings.diameter;
            w.spawnProgress = n;
        }
    }

    MoveBubbles(w);

    w.colourTicks = WrapAdd(w.colourTicks, 1);
    if (w.colourTicks == colourRefreshPeriod) {
        RefreshColours(w);
        w.colourTicks = 0;
    }
}

}  // namespace sim
