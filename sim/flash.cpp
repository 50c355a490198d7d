// Collision flash and statistics at the end of every turn.
#include "sim/flash.h"

#include <limits>

#include "sim/wrap.h"

namespace sim {

namespace {

constexpr std::int32_t stuckState = 11;

// A countdown that started below 0 moves away from 0 and must never come back to it,
// so it rests at the most negative value instead of wrapping round.
std::int32_t CountDown(std::int32_t countdown) {
    return countdown == std::numeric_limits<std::int32_t>::min() ? countdown : WrapSub(countdown, 1);
}

}  // namespace

void FinishMove(World& w, int k) {
    Bubble& b = w.bubbles[k];

    // The countdown comes first, so a bubble that dodges again in the tick its flash
    // runs out gets its colour back and turns white again without a gap.
    if (b.flashSavedColour != 0 && b.flashCountdown != 0) {
        b.flashCountdown = CountDown(b.flashCountdown);
        if (b.flashCountdown == 0) {
            b.colour = b.flashSavedColour;
            b.flashSavedColour = 0;
        }
    }

    // Only a successful dodge (1..9) starts a flash; a bubble already flashing runs on.
    if (w.overlapCount > 0 && w.overlapCount < 10 && b.flashSavedColour == 0) {
        b.flashCountdown = w.settings.flashDuration;
        b.flashSavedColour = b.colour;
        if (w.settings.flashDuration != 0) {
            b.colour = w.flashColour;
        }
    }

    if (w.overlapCount > 0) {
        b.lastOverlap = w.overlapCount;
        if (w.overlapCount == stuckState) {
            w.stuckCount = WrapAdd(w.stuckCount, 1);
        }
    }
}

}  // namespace sim
