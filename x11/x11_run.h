// One run of the X11 program: what the command line asked for, the window it draws into, its
// frame and its world, and whatever watches its ticks.
#pragma once

#include <cstdint>

#include "sim/world.h"
#include "x11/frame.h"
#include "x11/options.h"
#include "x11/run_world.h"
#include "x11/target.h"

// Sees the world of every tick, tick 0 (before the first step) included; false ends the run.
struct TickObserver {
    bool (*onTick)(void* context, std::int64_t tick, const sim::World& w) = nullptr;
    void* context = nullptr;
};

struct X11Run {
    Options options;
    Target target;
    XFrame frame;
    RunWorld world;
    TickObserver observer;
};

// The settings and seed the run's worlds start with.
inline WorldChoice ChoiceOf(const Options& o) {
    return {o.settings, o.seedFixed, o.seed};
}
