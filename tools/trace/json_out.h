// The trace's output: one JSON line per reported tick, through one large buffer that is
// written out only when nearly full, so no tick allocates or flushes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sim/world.h"

namespace trace {

// Appends the line of one tick; writes the buffer to out when it runs low.
// Returns false once a write has failed.
bool WriteTickLine(std::FILE* out, std::int64_t tick, const sim::World& w);

// Writes what is left in the buffer and flushes out. Returns false if any write failed.
bool FinishOutput(std::FILE* out);

}  // namespace trace
