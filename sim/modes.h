// How each run mode starts its world, in one place for the two windows of the program and
// the trace tool: the order of the steps lives here, the caller fills in the steps that need
// the platform (the registry, the clock, the timer).
#pragma once

#include <cstdint>

#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/world.h"

namespace sim {

// The caller's steps of a mode's start-up. Each works on the world it is handed and gets the
// caller's context, of the caller's own type: the windows pass their window and the monitors,
// the trace tool its options.
template <typename Context>
struct StartSteps {
    void (*loadSettings)(World& w, Context& context);  // the stored settings into the world
    std::uint32_t (*readSeed)(Context& context);       // the seed of the random source
    void (*startTimer)(World& w, Context& context);    // the frame timer, and the clock that goes with it
    Context& context;
};

void SetFullScreenGlint(World& w);

// Full screen: glint size, loadSettings, the sizes that follow the loaded diameter, the seed
// from readSeed, startTimer, the bubbles.
template <typename Context>
void StartFullScreenWorld(World& w, const StartSteps<Context>& steps);

// Preview: the fixed field and sizes, startTimer, the seed from readSeed, the bubbles, then
// loadSettings (seeding does not depend on the settings).
template <typename Context>
void StartPreviewWorld(World& w, const StartSteps<Context>& steps);

// The seed of monitor k's world when every monitor runs a world of its own: monitor 0, the
// primary, takes the run's seed itself, and monitor k the seed plus k times 0x9E3779B9
// (wrapping at 32 bits), so that neighbouring monitors start far apart in the stream.
std::uint32_t MonitorSeed(std::uint32_t seed, std::uint32_t k);

// Full screen: the sizes that follow the loaded diameter.
void DeriveFullScreenSizes(World& w);

// Preview: a fixed 150 x 110 field with small bubbles and the caption on.
void SetPreviewWorld(World& w);

template <typename Context>
void StartFullScreenWorld(World& w, const StartSteps<Context>& steps) {
    SetFullScreenGlint(w);
    // The sizes follow the stored diameter, so the settings come first.
    steps.loadSettings(w, steps.context);
    DeriveFullScreenSizes(w);
    SeedRand(w, steps.readSeed(steps.context));
    steps.startTimer(w, steps.context);
    SeedBubbles(w);
}

template <typename Context>
void StartPreviewWorld(World& w, const StartSteps<Context>& steps) {
    SetPreviewWorld(w);
    steps.startTimer(w, steps.context);
    SeedRand(w, steps.readSeed(steps.context));
    SeedBubbles(w);
    steps.loadSettings(w, steps.context);
}

}  // namespace sim
