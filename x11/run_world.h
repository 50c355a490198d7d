// The world of a run: started as the Windows saver starts its full-screen or preview world,
// by the window's size, and started afresh when the window takes another size.
#pragma once

#include <cstdint>

#include "sim/world.h"
#include "x11/settings.h"

// A window at most this size is a settings program's preview and runs the preview world.
constexpr int previewMaxWidth = 300;
constexpr int previewMaxHeight = 220;

struct RunWorld {
    sim::World world;
    sim::Settings settings = sim::defaultSettings;
    bool seedFixed = false;
    std::uint32_t seed = 0;
    bool preview = false;   // the preview world (150 x 110, small bubbles, caption)
    int windowWidth = 0;    // the window the world was laid out for
    int windowHeight = 0;
};

// Milliseconds of a steady clock, wrapping at 32 bits as the Windows tick count does.
std::uint32_t TickCountMs();

// Starts the world for a window of the given size: the full-screen world the window's size,
// or the preview world for a small window. The seed is -seed's or the clock's.
void StartRunWorld(RunWorld& r, int windowWidth, int windowHeight);

// The window took another size: a new world for it, as the Windows saver lays its world out
// anew after a display change; the settings, the test overlay and the clock of the run stay.
// Nothing changes when the size is the same. True when a new world started.
bool FollowWindowSize(RunWorld& r, int windowWidth, int windowHeight);

// One tick: the elapsed minutes (full screen only, as on Windows), then the world's step.
void TickRunWorld(RunWorld& r);
