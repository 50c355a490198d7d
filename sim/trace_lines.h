// The world as JSON Lines, one line per reported tick, for the trace tool and the front ends'
// test aid: gathered in the writer's buffer and written out only when nearly full, so no tick
// allocates or flushes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sim/world.h"

namespace sim {

struct TraceLines {
    static constexpr std::size_t bufferSize = 1 << 16;
    std::FILE* out = nullptr;
    std::size_t used = 0;
    bool failed = false;
    char buffer[bufferSize];
};

// Appends the line of one tick; writes the buffer out when it runs low. False once a write
// has failed.
bool WriteTraceLine(TraceLines& t, std::int64_t tick, const World& w);

// Writes what is left in the buffer and flushes. False if any write failed.
bool FinishTraceLines(TraceLines& t);

}  // namespace sim
