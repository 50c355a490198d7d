// The command line of plovatky-wayland: the settings' options from their rows, the monitor mode,
// and the program's own options as rows.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sim/settings.h"

struct Options {
    // -count, -diameter, -flashes and -monitors stand for the Windows program's registry values
    // "Počet", "Průměr", "Záblesky" and "Monitory", read as the store reads them; the monitors
    // default to a world of its own on each output.
    sim::Settings settings = {sim::defaultBubbleCount, sim::defaultDiameter, sim::defaultFlashDuration,
                              static_cast<std::int32_t>(sim::MonitorMode::EachOwn)};
    bool seedFixed = false;
    std::uint32_t seed = 0;
    bool verbose = false;
    bool help = false;
    std::int64_t traceTicks = -1;   // test aid: print the worlds of so many ticks, then end
    std::int64_t freezeAfter = -1;  // test aid: the worlds stop after so many ticks
    std::int32_t traceScreen = 0;   // test aid: the number of the screen whose world is printed
};

// Reads argv[1..argc-1]. On bad input writes one line naming the fault into error and
// returns false.
bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize);

// The usage, printed from the rows.
void PrintUsage(std::FILE* out);
