// Bubble motion: the glide along a leg with edge bounces, and the clockwise dodge
// around the place where a bubble met trouble.
#pragma once

#include "sim/world.h"

namespace sim {

// Whether slot k's square reaches beyond the field; lying exactly on an edge is inside.
bool IsOutside(const World& w, int k);

// One turn for every slot in play, in index order, each closed by FinishMove.
void MoveBubbles(World& w);

// The turn of slot k: leaves overlapCount at the turn's final state number.
void MoveBubble(World& w, int k);

}  // namespace sim
