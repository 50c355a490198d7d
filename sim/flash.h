// The close of a bubble's turn: its collision flash and the collision statistics.
#pragma once

#include "sim/world.h"

namespace sim {

// Runs the flash countdown, starts a flash after a dodge, and records lastOverlap and
// stuckCount from the final overlapCount of slot k's turn.
void FinishMove(World& w, int k);

}  // namespace sim
