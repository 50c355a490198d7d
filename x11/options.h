// The command line of plovatky: XScreenSaver's hack conventions (one dash or two), the
// program's own options as rows, and the settings' options from their rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "sim/settings.h"

enum class Where { ownWindow, root, windowId };

struct Options {
    Where where = Where::ownWindow;
    unsigned long windowId = 0;        // with Where::windowId
    bool windowIdGiven = false;        // -window-id was on the line
    bool rootGiven = false;            // -root was on the line
    int width = 1024, height = 768;    // the own window's size
    int x = 0, y = 0;
    bool placed = false;               // -geometry gave a place
    const char* display = nullptr;     // -display, else $DISPLAY
    bool fps = false;
    // -count, -diameter and -flashes stand for the Windows program's registry values
    // "Počet", "Průměr" and "Záblesky", with the same defaults: every setting with a
    // command-line name in config/setting_rows.cpp.
    sim::Settings settings = sim::defaultSettings;
    bool seedFixed = false;
    std::uint32_t seed = 0;
    std::int64_t traceTicks = -1;      // test aid: print the worlds of so many ticks, then end
    bool addToXscreensaver = false;
    bool help = false;
};

// Where an option shows in the usage's synopsis.
enum class InSynopsis {
    no,
    item,    // "[-name VALUE]"
    choice,  // joined to the next by " | " within one bracket
    alone,   // a use of its own, on a line of its own
};

// One option of the program's own.
struct OptionRow {
    const char* name;       // without the dashes: "-name" and "--name" are the same option
    const char* valueName;  // its value in the usage; null when it takes none
    // Reads the value (null for an option without one) into the options; false when the value is
    // bad. Null: the option is accepted and ignored, its value with it.
    bool (*take)(const char* value, Options& o);
    const char* valueWhat;  // what a bad value must be, for the fault's line
    const char* usage;      // its line in the usage; null when it has none
    InSynopsis synopsis;
};

// The program's own options in the usage's order: where to draw, then, after the settings'
// options, the run's.
extern const std::span<const OptionRow> placeOptions;
extern const std::span<const OptionRow> runOptions;

// Reads argv[1..argc-1]. On bad input writes one line naming the fault into error and
// returns false.
bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize);

// A window id as XScreenSaver writes it ("0x%lX") or in decimal; false when it is neither.
bool ParseWindowId(const char* text, unsigned long& out);

// The usage, printed from the rows.
void PrintUsage(std::FILE* out);
