// The run's world: its start-up steps handed to the simulation's mode start-ups.
#include "x11/run_world.h"

#include <time.h>

#include "sim/modes.h"
#include "sim/step.h"

namespace {

constexpr std::uint32_t msPerMinute = 60000;

// The run's own steps of a world's start-up: the run, and the world before when the window
// took another size (null at the run's start).
struct RunStart {
    RunWorld& run;
    const sim::World* before;
};

void LoadRunSettings(sim::World& w, RunStart& start) {
    ApplySettings(w, start.run.settings, start.run.preview);
}

// The clock in microseconds: processes that XScreenSaver starts together, one per monitor,
// still start from different seeds.
std::uint32_t ReadRunSeed(RunStart& start) {
    if (start.run.seedFixed) return start.run.seed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * 1000000u + static_cast<std::uint32_t>(now.tv_nsec / 1000);
}

// The tick comes from the event loop's clock; the world only keeps when it started, and a world
// laid out anew keeps the run's.
void StartRunClock(sim::World& w, RunStart& start) {
    w.startTick = start.before != nullptr ? start.before->startTick : TickCountMs();
}

bool IsPreviewSize(int width, int height) {
    return width <= previewMaxWidth && height <= previewMaxHeight;
}

void StartFor(RunWorld& r, int width, int height, const sim::World* before) {
    r.windowWidth = width;
    r.windowHeight = height;
    r.preview = IsPreviewSize(width, height);
    sim::InitWorld(r.world, width, height);
    RunStart start{r, before};
    const sim::StartSteps<RunStart> steps{LoadRunSettings, ReadRunSeed, StartRunClock, start};
    if (r.preview) {
        sim::StartPreviewWorld(r.world, steps);
    } else {
        sim::StartFullScreenWorld(r.world, steps);
    }
}

}  // namespace

std::uint32_t TickCountMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * 1000u + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

void StartRunWorld(RunWorld& r, int windowWidth, int windowHeight) {
    StartFor(r, windowWidth, windowHeight, nullptr);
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
    StartFor(r, windowWidth, windowHeight, &before);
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
