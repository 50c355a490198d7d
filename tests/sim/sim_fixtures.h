// Worlds and helpers shared by the simulation tests: ready-made fields, slot placement,
// and random states chosen so that the next draws are known.
#pragma once

#include <cstdint>

#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"

namespace simtest {

// Marks a field that a call must leave untouched.
constexpr std::int32_t sentinel = static_cast<std::int32_t>(0xDEADBEEFu);

// The world as the process starts it, on a 1024 x 768 screen.
inline sim::World StartWorld() {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    return w;
}

// The preview field of 150 x 110 with diameter 10, every slot parked.
inline sim::World PreviewWorld() {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    sim::SetPreviewWorld(w);
    return w;
}

// A full-screen field of the given size and diameter.
inline sim::World FullScreenWorld(std::int32_t width, std::int32_t height, std::int32_t diameter) {
    sim::World w{};
    sim::InitWorld(w, width, height);
    w.settings.diameter = diameter;
    sim::DeriveFullScreenSizes(w);
    return w;
}

// What a run of the saver starts from: its field, the settings as if stored, the clock's seed.
struct RunStart {
    std::int32_t width = 1024;
    std::int32_t height = 768;
    sim::Settings settings = sim::defaultSettings;  // the preview keeps its own diameter
    std::uint32_t seed = 1;
    bool preview = false;
};

namespace detail {
inline void LoadStartSettings(sim::World& w, const RunStart& start) {
    const std::int32_t previewDiameter = w.settings.diameter;
    w.settings = start.settings;
    if (start.preview) w.settings.diameter = previewDiameter;
}
inline std::uint32_t ReadStartSeed(const RunStart& start) {
    return start.seed;
}
inline void NoTimer(sim::World&, const RunStart&) {}
}  // namespace detail

// Starts w the way the saver's window starts its world: the process-start values, then the
// mode's own start-up with the settings and the seed of start; then the given ticks.
inline void StartRunningWorld(sim::World& w, const RunStart& start, int ticks = 0) {
    sim::InitWorld(w, start.width, start.height);
    const sim::StartSteps<const RunStart> steps{detail::LoadStartSettings, detail::ReadStartSeed, detail::NoTimer,
                                                start};
    if (start.preview) {
        sim::StartPreviewWorld(w, steps);
    } else {
        sim::StartFullScreenWorld(w, steps);
    }
    for (int t = 0; t < ticks; ++t) sim::StepWorld(w);
}

inline sim::World RunningWorld(const RunStart& start, int ticks = 0) {
    sim::World w{};
    StartRunningWorld(w, start, ticks);
    return w;
}

// Puts slot k's square with its top-left corner at (left, top).
inline void Place(sim::World& w, int k, std::int32_t left, std::int32_t top) {
    sim::Bubble& b = w.bubbles[k];
    b.left = left;
    b.top = top;
    b.right = left + w.settings.diameter;
    b.bottom = top + w.settings.diameter;
}

inline void SetMotion(sim::World& w, int k, std::int32_t xStep, std::int32_t yStep, std::int32_t xRun,
                      std::int32_t yRun, std::int32_t xRunLength, std::int32_t yRunLength) {
    sim::Bubble& b = w.bubbles[k];
    b.xStep = xStep;
    b.yStep = yStep;
    b.xRun = xRun;
    b.yRun = yRun;
    b.xRunLength = xRunLength;
    b.yRunLength = yRunLength;
}

// The generator written out independently of the program's, for checking draws.
inline std::int32_t ReferenceDraw(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
}

// The first seed from which PickRunLengths yields the wanted pair.
inline std::uint32_t SeedYieldingRunLengths(sim::RunLengths want) {
    for (std::uint32_t seed = 0;; ++seed) {
        sim::World probe = StartWorld();
        sim::SeedRand(probe, seed);
        const sim::RunLengths got = sim::PickRunLengths(probe);
        if (got.x == want.x && got.y == want.y) {
            return seed;
        }
    }
}

}  // namespace simtest
