// JSON Lines of the world state, formatted with to_chars into the writer's buffer.
#include "sim/trace_lines.h"

#include <charconv>
#include <cstring>

namespace sim {

namespace {

// Longest line: 32 slots of 14 numbers of at most 11 characters with separators,
// plus the counters; well below this.
constexpr std::size_t maxLine = 16384;
// Guarantees that an emptied buffer holds a whole line, so one drain before a line is enough.
static_assert(maxLine < TraceLines::bufferSize);

// A failed or short write still empties the buffer, so those lines are lost rather than retried.
// The failed flag is never cleared here, so every later call reports false too.
bool Drain(TraceLines& t) {
    if (t.used != 0 && std::fwrite(t.buffer, 1, t.used, t.out) != t.used) {
        t.failed = true;
    }
    t.used = 0;
    return !t.failed;
}

void Text(TraceLines& t, const char* s) {
    const std::size_t n = std::strlen(s);
    if (n > TraceLines::bufferSize - t.used) {
        return;  // cannot happen: a line never outgrows the room kept for it
    }
    std::memcpy(t.buffer + t.used, s, n);
    t.used += n;
}

template <typename T>
void Number(TraceLines& t, T value) {
    // to_chars adds no terminating zero, so the next piece starts exactly at result.ptr.
    const auto result = std::to_chars(t.buffer + t.used, t.buffer + TraceLines::bufferSize, value);
    t.used = static_cast<std::size_t>(result.ptr - t.buffer);
}

}  // namespace

bool WriteTraceLine(TraceLines& t, std::int64_t tick, const World& w) {
    // Room is checked once per line, before its first byte: with 65536 - 16384 = 49152, a drain
    // happens only when used exceeds 49152.
    if (TraceLines::bufferSize - t.used < maxLine && !Drain(t)) {
        return false;
    }
    Text(t, "{\"tick\":");
    Number(t, tick);
    Text(t, ",\"spawnedCount\":");
    Number(t, w.spawnedCount);
    Text(t, ",\"spawnProgress\":");
    Number(t, w.spawnProgress);
    Text(t, ",\"colourTicks\":");
    Number(t, w.colourTicks);
    Text(t, ",\"stuckCount\":");
    Number(t, w.stuckCount);
    Text(t, ",\"randState\":");
    Number(t, w.randState);
    Text(t, ",\"bubbles\":[");
    for (int k = 0; k < slotCount; ++k) {
        const Bubble& b = w.bubbles[k];
        Text(t, k == 0 ? "[" : ",[");
        // Bubbles are arrays without keys, so a value's position is its only label.
        const std::int32_t fields[] = {b.left, b.top, b.right, b.bottom, b.xStep, b.yStep, b.xRun, b.yRun,
                                       b.xRunLength, b.yRunLength};
        for (std::int32_t f : fields) {
            Number(t, f);
            Text(t, ",");
        }
        // Kept out of the signed array so that colours print as unsigned numbers.
        Number(t, b.colour);
        Text(t, ",");
        Number(t, b.flashSavedColour);
        Text(t, ",");
        Number(t, b.flashCountdown);
        Text(t, ",");
        Number(t, b.lastOverlap);
        Text(t, "]");
    }
    Text(t, "]}\n");
    return !t.failed;
}

bool FinishTraceLines(TraceLines& t) {
    // The result can be ignored because failed keeps it; the flush is tried either way.
    Drain(t);
    if (std::fflush(t.out) != 0 || std::ferror(t.out)) {
        t.failed = true;
    }
    return !t.failed;
}

}  // namespace sim
