// Parsing the command line from the rows of options: every option with one dash or two,
// numbers checked whole.
#include "x11/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "config/option_usage.h"
#include "config/setting_rows.h"
#include "config/stored_number.h"

namespace {

constexpr char dash[] = "-";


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

// How each option's value is read into the options; one without a value gets null.
bool TakeRoot(const char*, Options& o) {
    o.rootGiven = true;
    return true;
}

bool TakeWindowId(const char* value, Options& o) {
    o.windowIdGiven = true;
    return ParseWindowId(value, o.windowId);
}

bool TakeGeometry(const char* value, Options& o) {
    return ParseGeometry(value, o);
}

bool TakeDisplay(const char* value, Options& o) {
    o.display = value;
    return true;
}

bool TakeSeed(const char* value, Options& o) {
    o.seedFixed = true;
    return config::ParseWholeNumber(value, o.seed);
}

bool TakeFps(const char*, Options& o) {
    o.fps = true;
    return true;
}

bool TakeNoFps(const char*, Options& o) {
    o.fps = false;
    return true;
}

bool TakeAddToXscreensaver(const char*, Options& o) {
    o.addToXscreensaver = true;
    return true;
}

bool TakeHelp(const char*, Options& o) {
    o.help = true;
    return true;
}

bool TakeTraceTicks(const char* value, Options& o) {
    return config::ParseWholeNumber(value, o.traceTicks);
}

constexpr OptionRow placeRows[] = {
    // The default, a window of its own unless something else names where to draw: nothing to take.
    {"window", nullptr, nullptr, nullptr, nullptr, InSynopsis::choice},
    {"root", nullptr, TakeRoot, nullptr, nullptr, InSynopsis::choice},
    {"window-id", "ID", TakeWindowId, "a window id (0x... or decimal)", nullptr, InSynopsis::item},
    {"geometry", "WxH+X+Y", TakeGeometry, "WIDTHxHEIGHT or WIDTHxHEIGHT+X+Y", nullptr, InSynopsis::item},
    {"display", "NAME", TakeDisplay, "a display name", nullptr, InSynopsis::item},
    // XScreenSaver's hack conventions that mean nothing here: taken so that a command line
    // written for any hack runs this one too.
    {"visual", "ID", nullptr, nullptr, "accepted and ignored: it draws in the window's own visual",
     InSynopsis::no},
    {"install", nullptr, nullptr, nullptr, "accepted and ignored: it needs no colormap of its own",
     InSynopsis::no},
    {"noinstall", nullptr, nullptr, nullptr, "accepted and ignored, as -install", InSynopsis::no},
    {"mono", nullptr, nullptr, nullptr, "accepted and ignored: the bubbles keep their colours", InSynopsis::no},
};

constexpr OptionRow runRows[] = {
    {"seed", "N", TakeSeed, "a whole number 0..4294967295",
     "fixed seed of the bubbles, 0..4294967295 (default: from the clock)", InSynopsis::item},
    {"fps", nullptr, TakeFps, nullptr, "draw the frame rate in the bottom-left corner", InSynopsis::choice},
    {"no-fps", nullptr, TakeNoFps, nullptr, "no frame rate (the default); of -fps and -no-fps the last wins",
     InSynopsis::item},
    {"add-to-xscreensaver", nullptr, TakeAddToXscreensaver, nullptr, "add plovatky to the programs in ~/.xscreensaver",
     InSynopsis::alone},
    {"help", nullptr, TakeHelp, nullptr, nullptr, InSynopsis::no},
    {"h", nullptr, TakeHelp, nullptr, nullptr, InSynopsis::no},
    // A test aid: the worlds of so many ticks on stdout, then the end.
    {"trace-ticks", "N", TakeTraceTicks, "a whole number 0..9223372036854775807", nullptr, InSynopsis::no},
};

const char usageHead[] =
    "\n"
    "Coloured bubbles drift over a black screen. Draws into -window-id ID (hex 0x... or\n"
    "decimal) when given, else with -root into the window in $XSCREENSAVER_WINDOW when that\n"
    "is set (as XScreenSaver, MATE's screen saver and xsecurelock run it) or the root window,\n"
    "else into a window of its own (-window, 1024x768 unless -geometry says otherwise; Escape\n"
    "or q closes it, a left click shows the test counters).\n"
    "Every option works with one dash or two.\n"
    "\n";

const char usageTail[] = "The numbers mean what the Windows saver's settings mean and are used as given.\n";

// "--name" and "-name" are the same option; the dashes are dropped.
const char* OptionName(const char* arg) {
    if (arg[0] != '-') return nullptr;
    // At most two dashes go: "--seed" gives "seed", while "-" and "--" give an empty name, which
    // ParseOptions refuses.
    return arg[1] == '-' ? arg + 2 : arg + 1;
}

const OptionRow* FindIn(std::span<const OptionRow> rows, const char* name) {
    for (const OptionRow& row : rows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

// The settings' options as rows of the same kind: a stored number into the setting.
bool TakeSetting(const config::SettingRow& setting, const char* name, const char* value, Options& o, char* error,
                 int errorSize) {
    if (config::TakeSettingText(setting, value, o.settings)) return true;
    std::snprintf(error, errorSize, "plovatky: -%s must be %s, not '%s'", name, config::storedNumberWhat, value);
    return false;
}

bool TakeOwn(const OptionRow& row, const char* name, const char* value, Options& o, char* error, int errorSize) {
    if (row.take == nullptr || row.take(value, o)) return true;
    std::snprintf(error, errorSize, "plovatky: -%s must be %s, not '%s'", name, row.valueWhat, value);
    return false;
}

void AddSynopsisItems(config::Synopsis& s, std::span<const OptionRow> rows) {
    for (const OptionRow& row : rows) {
        if (row.synopsis == InSynopsis::item || row.synopsis == InSynopsis::choice) {
            config::AddSynopsisItem(s, dash, row.name, row.valueName, row.synopsis == InSynopsis::choice);
        }
    }
}

void PrintLines(std::FILE* out, std::span<const OptionRow> rows) {
    for (const OptionRow& row : rows) {
        if (row.usage != nullptr) config::PrintOptionLine(out, dash, row.name, row.valueName, row.usage);
    }
}

}  // namespace

const std::span<const OptionRow> placeOptions{placeRows};
const std::span<const OptionRow> runOptions{runRows};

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
        const OptionRow* row = FindIn(placeOptions, name);
        if (row == nullptr) row = FindIn(runOptions, name);
        const config::SettingRow* setting = row == nullptr ? config::SettingByOption(name) : nullptr;
        if (row == nullptr && setting == nullptr) {
            std::snprintf(error, errorSize, "plovatky: unknown option '%s'", argv[i]);
            return false;
        }
        const bool takesValue = setting != nullptr || row->valueName != nullptr;
        if (takesValue && i + 1 >= argc) {
            std::snprintf(error, errorSize, "plovatky: -%s needs a value", name);
            return false;
        }
        const char* value = takesValue ? argv[++i] : nullptr;
        const bool taken = setting != nullptr ? TakeSetting(*setting, name, value, o, error, errorSize)
                                              : TakeOwn(*row, name, value, o, error, errorSize);
        if (!taken) return false;
    }
    // XScreenSaver's settings program passes -root and -window-id together: the id wins.
    if (o.windowIdGiven) {
        o.where = Where::windowId;
    } else if (o.rootGiven) {
        o.where = Where::root;
    }
    return true;
}

void PrintUsage(std::FILE* out) {
    config::Synopsis s = config::StartSynopsis(out, "plovatky");
    AddSynopsisItems(s, placeOptions);
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName != nullptr) config::AddSynopsisItem(s, dash, row.optionName, config::settingValueName, false);
    }
    AddSynopsisItems(s, runOptions);
    for (const OptionRow& row : runOptions) {
        if (row.synopsis == InSynopsis::alone) config::AddSynopsisLine(s, "plovatky", dash, row.name);
    }
    config::EndSynopsis(s);
    std::fputs(usageHead, out);
    config::PrintSettingOptionLines(out, dash);
    PrintLines(out, placeOptions);
    PrintLines(out, runOptions);
    std::fputs(usageTail, out);
}
