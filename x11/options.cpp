// Parsing the command line: every option with one dash or two, numbers checked whole.
#include "x11/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

const char usageText[] =
    "usage: plovatky [-window | -root | -window-id ID] [-geometry WxH+X+Y] [-display NAME]\n"
    "                [-count N] [-diameter N] [-flashes N] [-seed N] [-fps]\n"
    "       plovatky -add-to-xscreensaver\n"
    "\n"
    "Coloured bubbles drift over a black screen. Draws into the window in $XSCREENSAVER_WINDOW\n"
    "when that is set, else into -window-id ID (hex 0x... or decimal), else into the root\n"
    "window with -root, else into a window of its own (-window, 1024x768 unless -geometry\n"
    "says otherwise; Escape or q closes it, a left click shows the test counters).\n"
    "Every option works with one dash or two.\n"
    "\n"
    "  -count N      number of bubbles (default 32; at most 32 are ever in play)\n"
    "  -diameter N   bubble diameter in pixels (default 50; the preview's bubbles are 10)\n"
    "  -flashes N    ticks a bubble flashes white after a dodge (default 0: no flashes)\n"
    "  -seed N       fixed seed of the bubbles, 0..4294967295 (default: from the clock)\n"
    "  -fps          draw the frame rate in the bottom-left corner\n"
    "  -add-to-xscreensaver  add plovatky to the programs in ~/.xscreensaver\n"
    "The numbers mean what the Windows saver's settings mean and are used as given.\n";

namespace {

// "--name" and "-name" are the same option; the dashes are dropped.
const char* OptionName(const char* arg) {
    if (arg[0] != '-') return nullptr;
    return arg[1] == '-' ? arg + 2 : arg + 1;
}

bool ParseSeed(const char* text, std::uint32_t& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end;
}

bool ParseTicks(const char* text, std::int64_t& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end;
}

// Digits from text up to the first character that is none, as a number of at most limit;
// false when there are none or the number is larger.
bool ReadBounded(const char*& text, int limit, int& out) {
    const char* from = text;
    std::int64_t value = 0;
    while (*text >= '0' && *text <= '9' && value <= limit) value = value * 10 + (*text++ - '0');
    if (text == from || value > limit) return false;
    out = static_cast<int>(value);
    return true;
}

// WIDTHxHEIGHT with an optional +X+Y, every number within the protocol's 16 bits (sizes from
// 1): the window system would take the low bits of anything larger.
bool ParseGeometry(const char* text, Options& o) {
    constexpr int coordinateMax = 32767;
    int width = 0, height = 0, x = 0, y = 0;
    if (*text == '=') ++text;
    if (!ReadBounded(text, coordinateMax, width) || (*text != 'x' && *text != 'X')) return false;
    ++text;
    if (!ReadBounded(text, coordinateMax, height) || width == 0 || height == 0) return false;
    const bool placed = *text == '+';
    if (placed && !(ReadBounded(++text, coordinateMax, x) && *text == '+' && ReadBounded(++text, coordinateMax, y))) {
        return false;
    }
    if (*text != '\0') return false;
    o.width = width;
    o.height = height;
    if (placed) {
        o.x = x;
        o.y = y;
        o.placed = true;
    }
    return true;
}

// Options that take a value: false with the error when the value is bad.
bool TakeValue(const char* name, const char* value, Options& o, char* error, int errorSize) {
    bool ok = true;
    const char* what = "a number";
    if (std::strcmp(name, "count") == 0) {
        ok = ParseStoredNumber(value, o.settings.bubbleCount);
        what = "a whole number (-2147483648..4294967295)";
    } else if (std::strcmp(name, "diameter") == 0) {
        ok = ParseStoredNumber(value, o.settings.diameter);
        what = "a whole number (-2147483648..4294967295)";
    } else if (std::strcmp(name, "flashes") == 0) {
        ok = ParseStoredNumber(value, o.settings.flashDuration);
        what = "a whole number (-2147483648..4294967295)";
    } else if (std::strcmp(name, "seed") == 0) {
        ok = ParseSeed(value, o.seed);
        o.seedFixed = true;
        what = "a whole number 0..4294967295";
    } else if (std::strcmp(name, "window-id") == 0) {
        ok = ParseWindowId(value, o.windowId);
        o.windowIdGiven = true;
        what = "a window id (0x... or decimal)";
    } else if (std::strcmp(name, "geometry") == 0) {
        ok = ParseGeometry(value, o);
        what = "WIDTHxHEIGHT or WIDTHxHEIGHT+X+Y";
    } else if (std::strcmp(name, "display") == 0) {
        o.display = value;
    } else if (std::strcmp(name, "trace-ticks") == 0) {
        ok = ParseTicks(value, o.traceTicks);
        what = "a whole number 0..9223372036854775807";
    }
    if (!ok) std::snprintf(error, errorSize, "plovatky: -%s must be %s, not '%s'", name, what, value);
    return ok;
}

bool TakesValue(const char* name) {
    static const char* const names[] = {"count", "diameter", "flashes", "seed", "window-id",
                                        "geometry", "display", "trace-ticks"};
    for (const char* n : names) {
        if (std::strcmp(name, n) == 0) return true;
    }
    return false;
}

bool TakeFlag(const char* name, Options& o) {
    if (std::strcmp(name, "root") == 0) {
        o.rootGiven = true;
    } else if (std::strcmp(name, "window") == 0) {
        // The default: a window of its own unless something else names where to draw.
    } else if (std::strcmp(name, "fps") == 0) {
        o.fps = true;
    } else if (std::strcmp(name, "add-to-xscreensaver") == 0) {
        o.addToXscreensaver = true;
    } else if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
        o.help = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool ParseWindowId(const char* text, unsigned long& out) {
    const char* end = text + std::strlen(text);
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        base = 16;
    }
    if (text == end || !((*text >= '0' && *text <= '9') || (base == 16 && std::strchr("abcdefABCDEF", *text)))) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(text, end, out, base);
    // Window ids are 32 bits on the wire: a wider number would name another window.
    return ec == std::errc{} && ptr == end && out != 0 && out <= 0xFFFFFFFFul;
}

bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize) {
    for (int i = 1; i < argc; ++i) {
        const char* name = OptionName(argv[i]);
        if (name == nullptr || name[0] == '\0') {
            std::snprintf(error, errorSize, "plovatky: unexpected argument '%s'", argv[i]);
            return false;
        }
        if (TakesValue(name)) {
            if (i + 1 >= argc) {
                std::snprintf(error, errorSize, "plovatky: -%s needs a value", name);
                return false;
            }
            if (!TakeValue(name, argv[++i], o, error, errorSize)) return false;
        } else if (!TakeFlag(name, o)) {
            std::snprintf(error, errorSize, "plovatky: unknown option '%s'", argv[i]);
            return false;
        }
    }
    // XScreenSaver's settings program passes -root and -window-id together: the id wins.
    if (o.windowIdGiven) {
        o.where = Where::windowId;
    } else if (o.rootGiven) {
        o.where = Where::root;
    }
    return true;
}
