// The command line of plovatky-wayland: the saver's settings, the monitor mode and the test aids.
#pragma once

#include <cstdint>

#include "sim/settings.h"

struct Options {
    // -count, -diameter, -flashes and -monitors stand for the Windows program's registry values
    // "Počet", "Průměr", "Záblesky" and "Monitory"; the monitors default to each its own world.
    sim::Settings settings = {sim::defaultBubbleCount, sim::defaultDiameter, sim::defaultFlashDuration,
                              static_cast<std::int32_t>(sim::MonitorMode::EachOwn)};
    bool seedFixed = false;
    std::uint32_t seed = 0;
    bool verbose = false;
    bool help = false;
    std::int64_t traceTicks = -1;  // test aid: print the worlds of so many ticks, then end
    std::int64_t freezeAfter = -1;  // test aid: the worlds stop after so many ticks
    std::int32_t traceScreen = 0;  // test aid: the number of the screen whose world is printed
};

// Reads argv[1..argc-1]. On bad input writes one line naming the fault into error and
// returns false.
bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize);

extern const char usageText[];
