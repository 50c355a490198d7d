// The command line of plovatky: XScreenSaver's hack conventions (one dash or two) and the
// saver's three settings.
#pragma once

#include <cstdint>

#include "x11/settings.h"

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
    // "Počet", "Průměr" and "Záblesky", with the same defaults.
    sim::Settings settings = sim::defaultSettings;
    bool seedFixed = false;
    std::uint32_t seed = 0;
    std::int64_t traceTicks = -1;      // test aid: print the worlds of so many ticks, then end
    bool addToXscreensaver = false;
    bool help = false;
};

// Reads argv[1..argc-1]. On bad input writes one line naming the fault into error and
// returns false.
bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize);

// A window id as XScreenSaver writes it ("0x%lX") or in decimal; false when it is neither.
bool ParseWindowId(const char* text, unsigned long& out);

extern const char usageText[];
