// The rules of a run that every front end follows, whatever draws it: the tick, the size
// that makes a preview, the elapsed minutes and what a world started afresh keeps.
#pragma once

#include <cstdint>

#include "sim/world.h"

namespace sim {

// One world step and one frame per tick: at most 20 frames a second.
constexpr std::uint32_t tickPeriodMs = 50;

// Up to this area (logical pixels) a window is a settings program's small preview and runs the
// fixed preview world; a larger one gets a full-screen world of its own size. Every margin
// such a settings page has used fits within it.
constexpr std::int32_t smallPreviewMaxWidth = 300;
constexpr std::int32_t smallPreviewMaxHeight = 220;

constexpr bool IsSmallPreview(std::int32_t width, std::int32_t height) {
    return width <= smallPreviewMaxWidth && height <= smallPreviewMaxHeight;
}

// The full-screen world's minutes since the run started, from a millisecond clock that wraps
// at 32 bits: unsigned, so the minutes stay right across the wrap.
void UpdateElapsedMinutes(World& w, std::uint32_t nowMs);

// A world laid out afresh while the run goes on (a display change, a window of another size)
// keeps the run's settings, flags and clock; its bubbles enter anew.
void KeepRunSettings(World& w, const World& before);
void KeepRunClock(World& w, const World& before);

}  // namespace sim
