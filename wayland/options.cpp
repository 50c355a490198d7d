// The options as a table of rows: the name, what its value must be, and where it goes.
#include "wayland/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "x11/settings.h"

const char usageText[] =
    "usage: plovatky-wayland [-count N] [-diameter N] [-flashes N] [-monitors N] [-seed N] [-v]\n"
    "\n"
    "Coloured bubbles drift over a black screen on every output of a Wayland compositor, until\n"
    "a key (not Enter) is let go, the pointer moves 5 pixels sideways or the keyboard goes to\n"
    "another window. A left click shows the test counters. Start it from an idle daemon:\n"
    "    swayidle -w timeout 300 plovatky-wayland\n"
    "Every option works with one dash or two.\n"
    "\n"
    "  -count N      number of bubbles (default 32; at most 32 are ever in play)\n"
    "  -diameter N   bubble diameter in pixels (default 50)\n"
    "  -flashes N    ticks a bubble flashes white after a dodge (default 0: no flashes)\n"
    "  -monitors N   0 bubbles on the primary output only, the others black; 1 every output\n"
    "                its own bubbles (the default); 2 one world across all; 3 the primary's\n"
    "                on every output; any other number counts as 0\n"
    "  -seed N       fixed seed of the bubbles, 0..4294967295 (default: from the clock)\n"
    "  -v            say which shell and outputs the run took\n"
    "The numbers mean what the Windows saver's settings mean and are used as given.\n";

namespace {

bool ParseUnsigned(const char* text, std::uint32_t& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end;
}

bool ParseTicks(const char* text, std::int64_t& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end && out >= 0;
}

constexpr char storedNumber[] = "a whole number (-2147483648..4294967295)";

bool TakeCount(const char* v, Options& o) { return ParseStoredNumber(v, o.settings.bubbleCount); }
bool TakeDiameter(const char* v, Options& o) { return ParseStoredNumber(v, o.settings.diameter); }
bool TakeFlashes(const char* v, Options& o) { return ParseStoredNumber(v, o.settings.flashDuration); }
bool TakeMonitors(const char* v, Options& o) {
    std::int32_t n = 0;
    if (!ParseStoredNumber(v, n)) return false;
    o.settings.monitorMode = sim::MonitorModeFrom(n);
    return true;
}
bool TakeSeed(const char* v, Options& o) {
    o.seedFixed = true;
    return ParseUnsigned(v, o.seed);
}
bool TakeTraceTicks(const char* v, Options& o) { return ParseTicks(v, o.traceTicks); }
bool TakeFreezeAfter(const char* v, Options& o) { return ParseTicks(v, o.freezeAfter); }
bool TakeTraceScreen(const char* v, Options& o) {
    std::uint32_t n = 0;
    if (!ParseUnsigned(v, n) || n > 15) return false;
    o.traceScreen = static_cast<std::int32_t>(n);
    return true;
}

struct ValueRow {
    const char* name;
    bool (*take)(const char* value, Options& o);
    const char* what;  // what the value must be, for the fault's line
};

constexpr ValueRow valueRows[] = {
    {"count", TakeCount, storedNumber},
    {"diameter", TakeDiameter, storedNumber},
    {"flashes", TakeFlashes, storedNumber},
    {"monitors", TakeMonitors, storedNumber},
    {"seed", TakeSeed, "a whole number 0..4294967295"},
    {"trace-ticks", TakeTraceTicks, "a whole number 0..9223372036854775807"},
    {"freeze-after", TakeFreezeAfter, "a whole number 0..9223372036854775807"},
    {"trace-screen", TakeTraceScreen, "a screen's number 0..15"},
};

const ValueRow* FindValueRow(const char* name) {
    for (const ValueRow& row : valueRows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

bool TakeFlag(const char* name, Options& o) {
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "verbose") == 0) {
        o.verbose = true;
    } else if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
        o.help = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // "--name" and "-name" are the same option.
        const char* name = arg[0] != '-' ? nullptr : (arg[1] == '-' ? arg + 2 : arg + 1);
        if (name == nullptr || name[0] == '\0') {
            std::snprintf(error, errorSize, "plovatky-wayland: unexpected argument '%s'", arg);
            return false;
        }
        if (const ValueRow* row = FindValueRow(name)) {
            if (i + 1 >= argc) {
                std::snprintf(error, errorSize, "plovatky-wayland: -%s needs a value", name);
                return false;
            }
            const char* value = argv[++i];
            if (!row->take(value, o)) {
                std::snprintf(error, errorSize, "plovatky-wayland: -%s must be %s, not '%s'", name, row->what, value);
                return false;
            }
        } else if (!TakeFlag(name, o)) {
            std::snprintf(error, errorSize, "plovatky-wayland: unknown option '%s'", arg);
            return false;
        }
    }
    return true;
}
