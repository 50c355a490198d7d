// The run's world: its start-up steps handed to the simulation's mode start-ups.
#include "x11/run_world.h"

#include <time.h>

#include "sim/modes.h"
#include "sim/run.h"
#include "sim/step.h"
#include "x11/settings.h"

namespace {

// The run's own steps of a world's start-up: what the command line chose, and the world
// before when the window took another size (null at the run's start).
struct RunStart {
    const WorldChoice& choice;
    bool preview;
    const sim::World* before;
};

// Between two full-screen worlds the run's settings and flags go on, as on Windows after a
// display change; a preview and a full-screen world each take the command line's own.
void LoadRunSettings(sim::World& w, RunStart& start) {
    if (start.before != nullptr && !start.preview && start.before->captionOn == 0) {
        sim::KeepRunSettings(w, *start.before);
        return;
    }
    ApplySettings(w, start.choice.settings, start.preview);
}

// The clock in microseconds: processes that XScreenSaver starts together, one per monitor,
// still start from different seeds.
std::uint32_t ReadRunSeed(RunStart& start) {
    if (start.choice.seedFixed) return start.choice.seed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * 1000000u + static_cast<std::uint32_t>(now.tv_nsec / 1000);
}

// The tick comes from the event loop's clock; the world only keeps when it started, and a world
// laid out anew keeps the run's.
void StartRunClock(sim::World& w, RunStart& start) {
    if (start.before != nullptr) {
        sim::KeepRunClock(w, *start.before);
    } else {
        w.startTick = TickCountMs();
    }
}

void StartFor(RunWorld& r, const WorldChoice& choice, int width, int height, const sim::World* before) {
    r.windowWidth = width;
    r.windowHeight = height;
    r.preview = sim::IsSmallPreview(width, height);
    sim::InitWorld(r.world, width, height);
    RunStart start{choice, r.preview, before};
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

void StartRunWorld(RunWorld& r, const WorldChoice& choice, int windowWidth, int windowHeight) {
    StartFor(r, choice, windowWidth, windowHeight, nullptr);
}

bool FollowWindowSize(RunWorld& r, const WorldChoice& choice, int windowWidth, int windowHeight) {
    if (windowWidth == r.windowWidth && windowHeight == r.windowHeight) return false;
    if (r.preview && sim::IsSmallPreview(windowWidth, windowHeight)) {
        // The preview's world is 150 x 110 whatever its window: only the caption moves.
        r.windowWidth = windowWidth;
        r.windowHeight = windowHeight;
        return false;
    }
    r.before = r.world;
    StartFor(r, choice, windowWidth, windowHeight, &r.before);
    // The test overlay stays as the user left it, also between a preview and a full world.
    r.world.testOverlayOn = r.before.testOverlayOn;
    return true;
}

void TickRunWorld(RunWorld& r) {
    if (!r.preview) sim::UpdateElapsedMinutes(r.world, TickCountMs());
    sim::StepWorld(r.world);
}
