// Parsing the command line: the settings by their rows, the program's own options as rows of
// the same kind; every option with one dash or two, numbers checked whole.
#include "wayland/options.h"

#include <charconv>
#include <cstring>

#include "config/option_usage.h"
#include "config/setting_rows.h"
#include "config/stored_number.h"

namespace {

constexpr char program[] = "plovatky-wayland";
constexpr char dash[] = "-";


// The monitor mode's row: it has no command-line name of its own there, since the X11 program
// and the trace tool show one world; here every output is covered, so it is -monitors.
const config::SettingRow& MonitorModeRow() {
    for (const config::SettingRow& row : config::settingRows) {
        if (row.field == &sim::Settings::monitorMode) return row;
    }
    return config::settingRows[0];  // not reached: the mode has its row
}

bool TakeMonitors(const char* v, Options& o) { return config::TakeSettingText(MonitorModeRow(), v, o.settings); }
bool TakeSeed(const char* v, Options& o) {
    o.seedFixed = true;
    return config::ParseWholeNumber(v, o.seed);
}
bool TakeVerbose(const char*, Options& o) {
    o.verbose = true;
    return true;
}
bool TakeHelp(const char*, Options& o) {
    o.help = true;
    return true;
}
bool TakeTraceTicks(const char* v, Options& o) { return config::ParseWholeNumber(v, o.traceTicks); }
bool TakeFreezeAfter(const char* v, Options& o) { return config::ParseWholeNumber(v, o.freezeAfter); }
bool TakeTraceScreen(const char* v, Options& o) {
    std::uint32_t n = 0;
    if (!config::ParseWholeNumber(v, n) || n > 15) return false;
    o.traceScreen = static_cast<std::int32_t>(n);
    return true;
}

struct OptionRow {
    const char* name;       // without the dashes
    const char* valueName;  // its value in the usage; null when it takes none
    bool (*take)(const char* value, Options& o);
    const char* valueWhat;  // what a bad value must be, for the fault's line
    const char* usage;      // its line in the usage; null when it has none
};

constexpr OptionRow optionRows[] = {
    {"monitors", "N", TakeMonitors, config::storedNumberWhat,
     "what the outputs show (default 1): 0 bubbles on the primary output only,\n"
     "                the others black; 1 every output its own bubbles; 2 one world\n"
     "                across all; 3 the primary's on every output; any other number is 0"},
    {"seed", "N", TakeSeed, "a whole number 0..4294967295",
     "fixed seed of the bubbles, 0..4294967295 (default: from the clock)"},
    {"v", nullptr, TakeVerbose, nullptr, "say which shell and outputs the run took, and why it ended"},
    {"verbose", nullptr, TakeVerbose, nullptr, nullptr},
    {"help", nullptr, TakeHelp, nullptr, nullptr},
    {"h", nullptr, TakeHelp, nullptr, nullptr},
    // Test aids: the traced screen's world on stdout tick by tick, or once when frozen.
    {"trace-ticks", "N", TakeTraceTicks, "a whole number 0..9223372036854775807", nullptr},
    {"freeze-after", "N", TakeFreezeAfter, "a whole number 0..9223372036854775807", nullptr},
    {"trace-screen", "K", TakeTraceScreen, "a screen's number 0..15", nullptr},
};

const char usageHead[] =
    "\n"
    "Coloured bubbles drift over a black screen on every output of a Wayland compositor, until\n"
    "a key (not Enter) is let go, the pointer moves 5 pixels sideways or the keyboard goes to\n"
    "another window; a left click shows the test counters. Start it from an idle daemon:\n"
    "    swayidle -w timeout 300 plovatky-wayland\n"
    "Every option works with one dash or two.\n"
    "\n";

const char usageTail[] = "The numbers mean what the Windows saver's settings mean and are used as given.\n";

const OptionRow* FindRow(const char* name) {
    for (const OptionRow& row : optionRows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, char* error, int errorSize) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // "--name" and "-name" are the same option.
        const char* name = arg[0] != '-' ? nullptr : (arg[1] == '-' ? arg + 2 : arg + 1);
        if (name == nullptr || name[0] == '\0') {
            std::snprintf(error, errorSize, "%s: unexpected argument '%s'", program, arg);
            return false;
        }
        const OptionRow* row = FindRow(name);
        const config::SettingRow* setting = row == nullptr ? config::SettingByOption(name) : nullptr;
        if (row == nullptr && setting == nullptr) {
            std::snprintf(error, errorSize, "%s: unknown option '%s'", program, arg);
            return false;
        }
        const bool takesValue = setting != nullptr || row->valueName != nullptr;
        if (takesValue && i + 1 >= argc) {
            std::snprintf(error, errorSize, "%s: -%s needs a value", program, name);
            return false;
        }
        const char* value = takesValue ? argv[++i] : nullptr;
        const bool taken = setting != nullptr ? config::TakeSettingText(*setting, value, o.settings) : row->take(value, o);
        if (!taken) {
            std::snprintf(error, errorSize, "%s: -%s must be %s, not '%s'", program, name,
                          setting != nullptr ? config::storedNumberWhat : row->valueWhat, value);
            return false;
        }
    }
    return true;
}

void PrintUsage(std::FILE* out) {
    config::Synopsis s = config::StartSynopsis(out, program);
    for (const config::SettingRow& row : config::settingRows) {
        if (row.optionName != nullptr) config::AddSynopsisItem(s, dash, row.optionName, config::settingValueName, false);
    }
    for (const OptionRow& row : optionRows) {
        if (row.usage != nullptr) config::AddSynopsisItem(s, dash, row.name, row.valueName, false);
    }
    config::EndSynopsis(s);
    std::fputs(usageHead, out);
    config::PrintSettingOptionLines(out, dash);
    for (const OptionRow& row : optionRows) {
        if (row.usage != nullptr) config::PrintOptionLine(out, dash, row.name, row.valueName, row.usage);
    }
    std::fputs(usageTail, out);
}
