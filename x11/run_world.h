// The world of a run: started as the Windows saver starts its full-screen or preview world,
// by the window's size, and started afresh when the window takes another size.
#pragma once

#include <cstdint>

#include "sim/world.h"

// The settings and the seed a run's worlds start with, as the command line gives them.
struct WorldChoice {
    sim::Settings settings;
    bool seedFixed;      // the seed below, else the clock's
    std::uint32_t seed;
};

struct RunWorld {
    sim::World world;
    sim::World before;      // the world being replaced, while its successor starts
    bool preview = false;   // the preview world (150 x 110, small bubbles, caption)
    int windowWidth = 0;    // the window the world was laid out for
    int windowHeight = 0;
};

// Milliseconds of a steady clock, wrapping at 32 bits as the Windows tick count does.
std::uint32_t TickCountMs();

// Starts the world for a window of the given size: the full-screen world the window's size,
// or the preview world for a small window.
void StartRunWorld(RunWorld& r, const WorldChoice& choice, int windowWidth, int windowHeight);

// The window took another size: a new world for it, as the Windows saver lays its world out
// anew after a display change; the settings, the test overlay and the clock of the run stay.
// Nothing changes when the size is the same. True when a new world started.
bool FollowWindowSize(RunWorld& r, const WorldChoice& choice, int windowWidth, int windowHeight);

// One tick: the elapsed minutes (full screen only, as on Windows), then the world's step.
void TickRunWorld(RunWorld& r);
