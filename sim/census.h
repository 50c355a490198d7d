// The overlap census: does the bubble whose turn it is touch any other slot?
#pragma once

#include <cstdint>

#include "sim/world.h"

namespace sim {

// Whether two corners whose squared distance, wrapped to int32, is s lie closer than
// diameter: the same answer as double(diameter) > sqrt(double(s)) for every input.
bool IsCloser(std::int32_t diameter, std::int32_t s);

// Adds 1 to overlapCount when any of the 31 other slots, parked ones included, is closer
// than diameter to slot k; leaves it alone otherwise.
void CountOverlaps(World& w, int k);

}  // namespace sim
