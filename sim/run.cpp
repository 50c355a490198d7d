// The run's rules that outlive one world.
#include "sim/run.h"

namespace sim {

namespace {
constexpr std::uint32_t msPerMinute = 60000;
}  // namespace

void UpdateElapsedMinutes(World& w, std::uint32_t nowMs) {
    w.elapsedMinutes = (nowMs - w.startTick) / msPerMinute;
}

void KeepRunSettings(World& w, const World& before) {
    w.settings = before.settings;
    w.testOverlayOn = before.testOverlayOn;
    w.infoOpen = before.infoOpen;
}

void KeepRunClock(World& w, const World& before) {
    w.startTick = before.startTick;
}

}  // namespace sim
