// Strict decimal parsing of the trace tool's options, from a table of rows beside the settings'
// own: no blanks, no trailing text, no silent clamping; the last of repeated options wins.
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "config/option_usage.h"
#include "config/setting_rows.h"

namespace trace {

namespace {

// Turns the arguments into an Options and prints the usage, both driven by the same tables.
// ParseOptions strips the dashes, looks the name up in the tool's own rows and then among the
// settings, and either sets a flag or passes the next argument to the decimal parser. Member
// pointers in the rows say which field of Options receives the result, so a new option needs a
// field and a row but no new branch. Values are stored as they are read, so after a failure the
// Options may hold those of the earlier arguments.
constexpr char dashes[] = "--";

// One option of the tool's own. A flag sets its bool; an option with a value reads a whole
// decimal in min..max into exactly one of the numbers.
struct OptionRow {
    const char* name;       // without the dashes
    const char* valueName;  // null for a flag
    // Of the four member pointers from here to i64 exactly one is set in a row. ReadValue relies
    // on that: it tests i32 and u32 and takes i64 for granted.
    bool Options::*flag;
    std::int32_t Options::*i32;
    std::uint32_t Options::*u32;
    std::int64_t Options::*i64;
    // Lower bound for i64 rows alone; the 32-bit rows accept the full range of their type. It is 1
    // for every, which main uses as a divisor.
    std::int64_t min64;
    const char* what;   // what the value must be
    const char* usage;  // its line in the usage
};

// Upper bound of each i64 row, so only the lower one differs between them.
constexpr std::int64_t maxTicks = std::numeric_limits<std::int64_t>::max();

// The field's size, before the settings in the usage.
constexpr OptionRow fieldRows[] = {
    {"width", "W", nullptr, &Options::width, nullptr, nullptr, 0, "a 32-bit signed integer",
     "field width, 32-bit signed integer (default 1024)"},
    {"height", "H", nullptr, &Options::height, nullptr, nullptr, 0, "a 32-bit signed integer",
     "field height, 32-bit signed integer (default 768)"},
};

// The run, after the settings.
constexpr OptionRow runRows[] = {
    {"seed", "S", nullptr, nullptr, &Options::seed, nullptr, 0, "an integer in 0..4294967295",
     "seed of the random stream, 0..4294967295 (default 1)"},
    {"monitor", "M", nullptr, nullptr, &Options::monitor, nullptr, 0, "an integer in 0..4294967295",
     "the world of monitor M when every monitor runs its own (0 is the\n"
     "                primary, the others in left-then-top order); its seed follows from\n"
     "                --seed as the saver derives it; give that monitor's --width and\n"
     "                --height (default 0)"},
    {"ticks", "T", nullptr, nullptr, nullptr, &Options::ticks, 0, "an integer in 0..9223372036854775807",
     "number of world steps, 0..9223372036854775807 (default 100)"},
    {"every", "K", nullptr, nullptr, nullptr, &Options::every, 1, "an integer in 1..9223372036854775807",
     "print only ticks that are multiples of K, and always ticks 0 and T;\n"
     "                1..9223372036854775807 (default 1)"},
    {"quiet", nullptr, &Options::quiet, nullptr, nullptr, nullptr, 0, nullptr, "print only the line of tick T"},
    {"preview", nullptr, &Options::preview, nullptr, nullptr, nullptr, 0, nullptr,
     "the preview world: 150 x 110, diameter 10; --width and --height are\n"
     "                ignored, the settings the preview reads are applied after seeding"},
    {"help", nullptr, &Options::help, nullptr, nullptr, nullptr, 0, nullptr, "print this text and exit"},
};

// The names the tool's settings had before every tool named them alike; still taken.
struct OldName {
    // FindSetting swaps old for now before the lookup, so --flash 1 sets the same field as
    // --flashes 1.
    const char* old;
    const char* now;
};
constexpr OldName oldNames[] = {
    {"flash", "flashes"},
};

constexpr char settingWhat[] = "a 32-bit signed integer";

const char usageHead[] =
    "\n"
    "Runs the bubble simulation without a window and prints its state as JSON Lines:\n"
    "the state after set-up (tick 0), then the state after each world step 1..T.\n"
    "\n";

const char usageTail[] =
    "\n"
    "The settings' numbers are 32-bit signed integers, used as given.\n"
    "\n"
    "Each line: {\"tick\",\"spawnedCount\",\"spawnProgress\",\"colourTicks\",\"stuckCount\",\n"
    "\"randState\",\"bubbles\"} where bubbles lists all 32 slots as [left,top,right,bottom,\n"
    "xStep,yStep,xRun,yRun,xRunLength,yRunLength,colour,flashSavedColour,flashCountdown,\n"
    "lastOverlap]; colours and randState unsigned, everything else signed.\n"
    "\n"
    "Every option may be repeated; the last one wins. All arguments are checked before\n"
    "anything is printed: bad input prints one line on stderr and exits with status 2.\n";

// Whole-string decimal in [lo, hi]; a leading '-' only where lo is negative.
template <typename T>
bool ParseDecimal(const char* text, T lo, T hi, T& out) {
    const char* end = text + std::strlen(text);
    // The sign test matters for signed types with a lower bound of 0 or more: without it, -0 would
    // pass as 0 for --ticks.
    if (text == end || (*text == '-' && lo >= 0)) {
        return false;
    }
    if (*text != '-' && (*text < '0' || *text > '9')) {
        return false;  // from_chars alone would accept nothing else here, but be plain
    }
    T value{};
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // Three ways to fail: ec reports a number too large for T, such as 4294967296 for a 32-bit
    // unsigned; ptr stops short of end on trailing text, as at the x of 12x; and the bounds reject
    // a value that fits T, such as 0 for --every.
    if (ec != std::errc{} || ptr != end || value < lo || value > hi) {
        return false;
    }
    // Written only on success, so a rejected value leaves the field as it was.
    out = value;
    return true;
}

bool ParseInt32(const char* text, std::int32_t& out) {
    return ParseDecimal<std::int32_t>(text, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), out);
}

// The option's name without its dashes; null for anything that does not start with them.
const char* OptionName(const char* arg) {
    // A single dash gives null, so -h is not taken for --help. An equals sign stays part of the
    // name, so --width=800 matches no row; the value has to be the next argument.
    return std::strncmp(arg, dashes, 2) == 0 ? arg + 2 : nullptr;
}

// Taking the array by reference with its length lets one function search tables of different
// sizes. The result points into the static table and stays valid.
template <std::size_t n>
const OptionRow* FindIn(const OptionRow (&rows)[n], const char* name) {
    for (const OptionRow& row : rows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

const OptionRow* FindRow(const char* name) {
    const OptionRow* row = FindIn(fieldRows, name);
    return row != nullptr ? row : FindIn(runRows, name);
}

// Null means that no setting has this name, which ParseOptions reports as an unknown option.
const config::SettingRow* FindSetting(const char* name) {
    for (const OldName& n : oldNames) {
        if (std::strcmp(n.old, name) == 0) name = n.now;
    }
    return config::SettingByOption(name);
}

// For rows with a value only; ParseOptions deals with flags before it gets here.
bool ReadValue(const OptionRow& row, const char* value, Options& o) {
    if (row.i32 != nullptr) return ParseInt32(value, o.*row.i32);
    if (row.u32 != nullptr) {
        return ParseDecimal<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max(), o.*row.u32);
    }
    return ParseDecimal<std::int64_t>(value, row.min64, maxTicks, o.*row.i64);
}

// A setting's value: the number as its row takes a stored one.
bool ReadSetting(const config::SettingRow& row, const char* value, Options& o) {
    // Parsed into a local first, because the number goes through ReadStored before it reaches the
    // settings.
    std::int32_t number = 0;
    if (!ParseInt32(value, number)) return false;
    o.settings.*row.field = config::ReadStored(row, number);
    return true;
}

template <std::size_t n>
void AddSynopsisItems(config::Synopsis& s, const OptionRow (&rows)[n]) {
    for (const OptionRow& row : rows) {
        // help is left out of the synopsis, though PrintLines still lists it. Rows with a value
        // have a null flag, which differs from this pointer, so they stay in.
        if (row.flag != &Options::help) config::AddSynopsisItem(s, dashes, row.name, row.valueName, false);
    }
}

template <std::size_t n>
void PrintLines(std::FILE* out, const OptionRow (&rows)[n]) {
    for (const OptionRow& row : rows) config::PrintOptionLine(out, dashes, row.name, row.valueName, row.usage);
}

}  // namespace

// Stops at the first bad argument. --help does not end the loop, so a bad argument after it still
// gives an error.
ParseResult ParseOptions(int argc, const char* const* argv, Options& o, char* error, int errorSize) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = OptionName(arg);
        const OptionRow* row = name != nullptr ? FindRow(name) : nullptr;
        // Settings are searched only when the tool's own rows have no match, so the tool's row
        // would win if both had the same name.
        const config::SettingRow* setting = name != nullptr && row == nullptr ? FindSetting(name) : nullptr;
        if (row == nullptr && setting == nullptr) {
            if (arg[0] == '-') {
                std::snprintf(error, errorSize, "plovatky-trace: unknown option '%s' (see --help)", arg);
            } else {
                std::snprintf(error, errorSize, "plovatky-trace: unexpected argument '%s' (see --help)", arg);
            }
            return ParseResult::bad;
        }
        if (row != nullptr && row->flag != nullptr) {
            // A flag takes no value: in --quiet 1 the 1 is read as the next argument and rejected
            // as unexpected.
            o.*row->flag = true;
            continue;
        }
        const char* what = row != nullptr ? row->what : settingWhat;
        if (i + 1 >= argc) {
            std::snprintf(error, errorSize, "plovatky-trace: %s needs a value: %s", arg, what);
            return ParseResult::bad;
        }
        // The next argument is taken as the value whatever it looks like: --width --height fails
        // because --height is not a number. The increment keeps the loop from reading the value as
        // an option. Messages quote arg, so the user sees the spelling they typed.
        const char* value = argv[++i];
        if (!(row != nullptr ? ReadValue(*row, value, o) : ReadSetting(*setting, value, o))) {
            std::snprintf(error, errorSize, "plovatky-trace: %s must be %s, not '%s'", arg, what, value);
            return ParseResult::bad;
        }
    }
    return ParseResult::ok;
}

// The synopsis and the list below it go through the tables in the same order: field, settings,
// run.
void PrintUsage(std::FILE* out) {
    config::Synopsis s = config::StartSynopsis(out, "plovatky-trace");
    AddSynopsisItems(s, fieldRows);
    for (const config::SettingRow& row : config::settingRows) {
        // A setting without an option name cannot be given on the command line, so it is skipped.
        if (row.optionName != nullptr) {
            config::AddSynopsisItem(s, dashes, row.optionName, config::settingValueName, false);
        }
    }
    AddSynopsisItems(s, runRows);
    config::EndSynopsis(s);
    std::fputs(usageHead, out);
    PrintLines(out, fieldRows);
    config::PrintSettingOptionLines(out, dashes);
    PrintLines(out, runRows);
    std::fputs(usageTail, out);
}

}  // namespace trace
