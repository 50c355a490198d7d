// Colours and run pairs by rejection sampling: draws are thrown away until one fits.
#include "sim/seeding.h"

#include "sim/random.h"

namespace sim {

namespace {

// One colour component: a draw in 0..255. About 128 draws on average.
std::int32_t DrawComponent(World& w) {
    std::int32_t v;
    do {
        v = Rand15(w);
    } while (v > 255);
    return v;
}

// One run length: a draw in 1..maxRun. About 2,048 draws on average.
std::int32_t DrawRunLength(World& w) {
    std::int32_t v;
    do {
        v = Rand15(w);
    } while (v > w.maxRun || v == 0);
    return v;
}

}  // namespace

COLORREF PickColour(World& w) {
    for (;;) {
        const std::int32_t r = DrawComponent(w);
        const std::int32_t g = DrawComponent(w);
        const std::int32_t b = DrawComponent(w);
        const std::int32_t p = r * g * b;  // at most 255^3, cannot overflow
        if (p >= w.colourThreshold) {
            return static_cast<COLORREF>(p);
        }
    }
}

RunLengths PickRunLengths(World& w) {
    for (;;) {
        const std::int32_t a = DrawRunLength(w);
        const std::int32_t b = DrawRunLength(w);
        if (a <= 1 || b <= 1) {
            return {a, b};
        }
    }
}

void TakeRunLengths(World& w, int k, RunLengths runs) {
    Bubble& b = w.bubbles[k];
    b.xRun = runs.x;
    b.xRunLength = runs.x;
    b.yRun = runs.y;
    b.yRunLength = runs.y;
}

void SeedBubbles(World& w) {
    // All colours come before the first run pair: the order of draws decides who gets what.
    for (Bubble& b : w.bubbles) {
        b.colour = PickColour(w);
    }
    for (int k = 0; k < slotCount; ++k) {
        TakeRunLengths(w, k, PickRunLengths(w));
    }
}

void RefreshColours(World& w) {
    for (Bubble& b : w.bubbles) {
        b.colour = PickColour(w);
    }
}

}  // namespace sim
