// The one random stream of the process: a 32-bit linear congruential generator with a 15-bit result.
#pragma once

#include <cstdint>

#include "sim/world.h"

namespace sim {

// Advances randState and returns bits 16..30 of the new state, 0..32767.
inline std::int32_t Rand15(World& w) {
    w.randState = w.randState * 214013u + 2531011u;  // unsigned: wraps modulo 2^32
    return static_cast<std::int32_t>((w.randState >> 16) & 0x7FFFu);
}

void SeedRand(World& w, std::uint32_t seed);

}  // namespace sim
