// JSON Lines of the world state, formatted with to_chars into a static buffer.
#include "json_out.h"

#include <charconv>
#include <cstring>

namespace trace {

namespace {

constexpr std::size_t bufferSize = 1 << 20;
// Longest line: 32 slots of 14 numbers of at most 11 characters with separators,
// plus the counters; well below this.
constexpr std::size_t maxLine = 16384;

char buffer[bufferSize];
std::size_t used = 0;
bool failed = false;

bool Drain(std::FILE* out) {
    if (used != 0 && std::fwrite(buffer, 1, used, out) != used) {
        failed = true;
    }
    used = 0;
    return !failed;
}

void Text(const char* s) {
    const std::size_t n = std::strlen(s);
    if (n > bufferSize - used) {
        return;  // cannot happen: a line never outgrows the room kept for it
    }
    std::memcpy(buffer + used, s, n);
    used += n;
}

template <typename T>
void Number(T value) {
    const auto result = std::to_chars(buffer + used, buffer + bufferSize, value);
    used = static_cast<std::size_t>(result.ptr - buffer);
}

}  // namespace

bool WriteTickLine(std::FILE* out, std::int64_t tick, const sim::World& w) {
    if (bufferSize - used < maxLine && !Drain(out)) {
        return false;
    }
    Text("{\"tick\":");
    Number(tick);
    Text(",\"spawnedCount\":");
    Number(w.spawnedCount);
    Text(",\"spawnProgress\":");
    Number(w.spawnProgress);
    Text(",\"colourTicks\":");
    Number(w.colourTicks);
    Text(",\"stuckCount\":");
    Number(w.stuckCount);
    Text(",\"randState\":");
    Number(w.randState);
    Text(",\"bubbles\":[");
    for (int k = 0; k < sim::slotCount; ++k) {
        const sim::Bubble& b = w.bubbles[k];
        Text(k == 0 ? "[" : ",[");
        const std::int32_t fields[] = {b.left, b.top, b.right, b.bottom, b.xStep, b.yStep, b.xRun, b.yRun,
                                       b.xRunLength, b.yRunLength};
        for (std::int32_t f : fields) {
            Number(f);
            Text(",");
        }
        Number(b.colour);
        Text(",");
        Number(b.flashSavedColour);
        Text(",");
        Number(b.flashCountdown);
        Text(",");
        Number(b.lastOverlap);
        Text("]");
    }
    Text("]}\n");
    return !failed;
}

bool FinishOutput(std::FILE* out) {
    Drain(out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        failed = true;
    }
    return !failed;
}

}  // namespace trace
