// The run's world: its start-up steps handed to the simulation's mode start-ups.
#include "x11/run_world.h"

#include <time.h>

#include "sim/modes.h"
#include "sim/step.h"

namespace {

constexpr std::uint32_t msPerMinute = 60000;

// The run's own steps of a world's start-up; the context is the run.
void LoadRunSettings(sim::World& w, void* context) {
    const RunWorld& r = *static_cast<const RunWorld*>(context);
    ApplySettings(w, r.settings, r.preview);
}

// The clock in microseconds: processes that XScreenSaver starts together, one per monitor,
// still start from different seeds.
std::uint32_t ReadRunSeed(void* context) {
    const RunWorld& r = *static_cast<const RunWorld*>(context);
    if (r.seedFixed) return r.seed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * 1000000u + static_cast<std::uint32_t>(now.tv_nsec / 1000);
}

// The tick comes from the event loop's clock; the world only keeps when it started.
void StartRunClock(sim::World& w, void*) {
    w.startTick = TickCountMs();
}

void KeepRunClock(sim::World& w, void* context) {
    w.startTick = static_cast<const sim::World*>(context)->startTick;
}

bool IsPreviewSize(int width, int height) {
    return width <= previewMaxWidth && height <= previewMaxHeight;
}

void StartFor(RunWorld& r, int width, int height, void (*startClock)(sim::World&, void*), void* clockContext) {
    r.windowWidth = width;
    r.windowHeight = height;
    r.preview = IsPreviewSize(width, height);
    sim::InitWorld(r.world, width, height);
    // The clock step needs the old world, the other steps the run: one context for each.
    struct Steps {
        RunWorld* run;
        void (*startClock)(sim::World&, void*);
        void* clockContext;
    };
    static Steps steps;
    steps = {&r, startClock, clockContext};
    const sim::StartSteps start{
        [](sim::World& w, void* c) { LoadRunSettings(w, static_cast<Steps*>(c)->run); },
        [](void* c) { return ReadRunSeed(static_cast<Steps*>(c)->run); },
        [](sim::World& w, void* c) {
            const Steps& s = *static_cast<Steps*>(c);
            s.startClock(w, s.clockContext);
        },
        &steps};
    if (r.preview) {
        sim::StartPreviewWorld(r.world, start);
    } else {
        sim::StartFullScreenWorld(r.world, start);
    }
}

}  // namespace

std::uint32_t TickCountMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * 1000u + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

void StartRunWorld(RunWorld& r, int windowWidth, int windowHeight) {
    StartFor(r, windowWidth, windowHeight, StartRunClock, nullptr);
}

bool FollowWindowSize(RunWorld& r, int windowWidth, int windowHeight) {
    if (windowWidth == r.windowWidth && windowHeight == r.windowHeight) return false;
    if (r.preview && IsPreviewSize(windowWidth, windowHeight)) {
        // The preview's world is 150 x 110 whatever its window: only the caption moves.
        r.windowWidth = windowWidth;
        r.windowHeight = windowHeight;
        return false;
    }
    static sim::World before;  // static: a world is too big to copy onto the stack lightly
    before = r.world;
    StartFor(r, windowWidth, windowHeight, KeepRunClock, &before);
    r.world.testOverlayOn = before.testOverlayOn;
    return true;
}

void TickRunWorld(RunWorld& r) {
    sim::World& w = r.world;
    if (!r.preview) {
        // Unsigned, so the minutes stay right across the wrap of the clock.
        w.elapsedMinutes = (TickCountMs() - w.startTick) / msPerMinute;
    }
    sim::StepWorld(w);
}
