// The command line of plovatky-trace: parsed completely before anything is printed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sim/settings.h"

namespace trace {

struct Options {
    std::int32_t width = 1024;
    std::int32_t height = 768;
    // --count, --diameter, --flashes: every setting with a command-line name, from its row.
    sim::Settings settings = sim::defaultSettings;
    std::uint32_t seed = 1;
    std::uint32_t monitor = 0;
    std::int64_t ticks = 100;
    std::int64_t every = 1;
    bool quiet = false;
    bool preview = false;
    bool help = false;
};

enum class ParseResult { ok, bad };

// Fills options from argv[1..argc-1]. On bad input writes one line naming the option
// into error (at most errorSize bytes, terminated) and returns bad.
ParseResult ParseOptions(int argc, const char* const* argv, Options& options, char* error, int errorSize);

// The usage text printed by --help.
void PrintUsage(std::FILE* out);

}  // namespace trace
