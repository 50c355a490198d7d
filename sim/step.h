// One frame of the world: spawning at the top-left corner, the moves, the colour refresh.
#pragma once

#include "sim/world.h"

namespace sim {

// Calls between two colour refreshes.
constexpr std::int32_t colourRefreshPeriod = 3000;

// Whether no examined slot has its corner inside the spawn square.
bool IsSpawnCornerFree(const World& w);

// Advances the world by one tick.
void StepWorld(World& w);

}  // namespace sim
