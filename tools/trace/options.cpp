// Strict decimal parsing of the trace tool's options: no blanks, no trailing text, no
// silent clamping; the last of repeated options wins.
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace trace {

// Walks the arguments once from left to right, setting flags directly and looking numeric options
// up in a table that ties each name to its destination field and its error wording. The value then
// passes through one template parser, which writes the field only once the whole text has been
// accepted. The first bad argument ends the walk, but fields set by earlier ones keep their new
// values, so the options are complete only when the result is ok. --help is merely recorded, and
// the arguments after it are still checked.
const char usageText[] =
    "usage: plovatky-trace [--width W] [--height H] [--count N] [--diameter D] [--flash F]\n"
    "                      [--seed S] [--monitor M] [--ticks T] [--every K] [--quiet]\n"
    "                      [--preview]\n"
    "\n"
    "Runs the bubble simulation without a window and prints its state as JSON Lines:\n"
    "the state after set-up (tick 0), then the state after each world step 1..T.\n"
    "\n"
    "  --width W     field width, 32-bit signed integer (default 1024)\n"
    "  --height H    field height, 32-bit signed integer (default 768)\n"
    "  --count N     number of bubbles to spawn, 32-bit signed integer (default 32)\n"
    "  --diameter D  bubble diameter, 32-bit signed integer (default 50)\n"
    "  --flash F     collision flash length in ticks, 32-bit signed integer (default 0)\n"
    "  --seed S      seed of the random stream, 0..4294967295 (default 1)\n"
    "  --monitor M   the world of monitor M when every monitor runs its own (0 is the\n"
    "                primary, the others in left-then-top order); its seed follows from\n"
    "                --seed as the saver derives it; give that monitor's --width and\n"
    "                --height (default 0)\n"
    "  --ticks T     number of world steps, 0..9223372036854775807 (default 100)\n"
    "  --every K     print only ticks that are multiples of K, and always ticks 0 and T;\n"
    "                1..9223372036854775807 (default 1)\n"
    "  --quiet       print only the line of tick T\n"
    "  --preview     the preview world: 150 x 110, diameter 10; --width, --height and\n"
    "                --diameter are ignored, --count and --flash are applied after seeding\n"
    "  --help        print this text and exit\n"
    "\n"
    "Each line: {\"tick\",\"spawnedCount\",\"spawnProgress\",\"colourTicks\",\"stuckCount\",\n"
    "\"randState\",\"bubbles\"} where bubbles lists all 32 slots as [left,top,right,bottom,\n"
    "xStep,yStep,xRun,yRun,xRunLength,yRunLength,colour,flashSavedColour,flashCountdown,\n"
    "lastOverlap]; colours and randState unsigned, everything else signed.\n"
    "\n"
    "Every option may be repeated; the last one wins. All arguments are checked before\n"
    "anything is printed: bad input prints one line on stderr and exits with status 2.\n";

namespace {

// Whole-string decimal in [lo, hi]; a leading '-' only where lo is negative.
template <typename T>
bool ParseDecimal(const char* text, T lo, T hi, T& out) {
    const char* end = text + std::strlen(text);
    // The sign test matters for signed types too: from_chars reads "-0" as 0, which would pass the
    // range check of --ticks, so it is refused here.
    if (text == end || (*text == '-' && lo >= 0)) {
        return false;
    }
    if (*text != '-' && (*text < '0' || *text > '9')) {
        return false;  // from_chars alone would accept nothing else here, but be plain
    }
    T value{};
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // Overflow is reported in ec and trailing text leaves ptr short of end: "12x" stops at the x,
    // and 4294967296 for --seed fails instead of wrapping to 0. A lone "-" passes the tests above
    // and fails here, having no digits.
    if (ec != std::errc{} || ptr != end || value < lo || value > hi) {
        return false;
    }
    // Written last, so a refused value leaves the field as it was.
    out = value;
    return true;
}

// One row of the option table: the pointer that is not null both selects the value's type and says
// where the result goes.
struct NumericOption {
    const char* name;
    // Completes both "needs a value: ..." and "must be ...", so it has to be a noun phrase.
    const char* what;
    // Exactly one of these is used.
    std::int32_t* i32;
    std::uint32_t* u32;
    std::int64_t* i64;
    // Lower bound of the i64 rows only; the 32-bit rows take their type's full range and ignore
    // it.
    std::int64_t min64;
};

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv, Options& o, char* error, int errorSize) {
    constexpr std::int64_t maxTicks = std::numeric_limits<std::int64_t>::max();
    // Built on each call because the rows point into the caller's o.
    const NumericOption numeric[] = {
        {"--width", "a 32-bit signed integer", &o.width, nullptr, nullptr, 0},
        {"--height", "a 32-bit signed integer", &o.height, nullptr, nullptr, 0},
        {"--count", "a 32-bit signed integer", &o.count, nullptr, nullptr, 0},
        {"--diameter", "a 32-bit signed integer", &o.diameter, nullptr, nullptr, 0},
        {"--flash", "a 32-bit signed integer", &o.flash, nullptr, nullptr, 0},
        {"--seed", "an integer in 0..4294967295", nullptr, &o.seed, nullptr, 0},
        {"--monitor", "an integer in 0..4294967295", nullptr, &o.monitor, nullptr, 0},
        {"--ticks", "an integer in 0..9223372036854775807", nullptr, nullptr, &o.ticks, 0},
        {"--every", "an integer in 1..9223372036854775807", nullptr, nullptr, &o.every, 1},
    };

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--quiet") == 0) {
            o.quiet = true;
            continue;
        }
        if (std::strcmp(arg, "--preview") == 0) {
            o.preview = true;
            continue;
        }
        if (std::strcmp(arg, "--help") == 0) {
            o.help = true;
            continue;
        }
        const NumericOption* option = nullptr;
        // Names must match whole, so "--width=5" is an unknown option. The names are distinct, so
        // at most one row matches and the loop needs no early exit.
        for (const NumericOption& n : numeric) {
            if (std::strcmp(arg, n.name) == 0) {
                option = &n;
            }
        }
        if (option == nullptr) {
            if (arg[0] == '-') {
                std::snprintf(error, errorSize, "plovatky-trace: unknown option '%s' (see --help)", arg);
            } else {
                std::snprintf(error, errorSize, "plovatky-trace: unexpected argument '%s' (see --help)", arg);
            }
            return ParseResult::bad;
        }
        if (i + 1 >= argc) {
            std::snprintf(error, errorSize, "plovatky-trace: %s needs a value: %s", option->name, option->what);
            return ParseResult::bad;
        }
        // The next argument is taken as the value whatever it looks like: "--width -5" gives -5,
        // while "--width --quiet" is refused as a bad value and never sets quiet. The increment
        // keeps the loop from reading the value as an option.
        const char* value = argv[++i];
        bool ok = false;
        if (option->i32 != nullptr) {
            ok = ParseDecimal<std::int32_t>(value, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max(), *option->i32);
        } else if (option->u32 != nullptr) {
            ok = ParseDecimal<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max(), *option->u32);
        } else {
            ok = ParseDecimal<std::int64_t>(value, option->min64, maxTicks, *option->i64);
        }
        if (!ok) {
            std::snprintf(error, errorSize, "plovatky-trace: %s must be %s, not '%s'", option->name, option->what,
                          value);
            return ParseResult::bad;
        }
    }
    return ParseResult::ok;
}

}  // namespace trace
