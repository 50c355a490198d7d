// Random colours and run lengths of the bubbles, drawn by rejection from the one stream.
#pragma once

#include <cstdint>

#include "sim/world.h"

namespace sim {

struct RunLengths {
    std::int32_t x;
    std::int32_t y;
};

// Product of three draws in 0..255, at least colourThreshold.
COLORREF PickColour(World& w);
// A pair in 1..maxRun with at least one member 1.
RunLengths PickRunLengths(World& w);
// Stores a pair as both the current runs and their restart lengths of slot k.
void TakeRunLengths(World& w, int k, RunLengths runs);
// Colours of all 32 slots, then run pairs of all 32 slots.
void SeedBubbles(World& w);
// New colours for all 32 slots; the flash fields are left alone.
void RefreshColours(World& w);

}  // namespace sim
