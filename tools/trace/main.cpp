// plovatky-trace: sets up a world as the full-screen saver or the preview would, steps
// it, and prints the states as JSON Lines on stdout.
#include <cstdio>

#include "config/setting_rows.h"
#include "options.h"
#include "sim/modes.h"
#include "sim/step.h"
#include "sim/trace_lines.h"
#include "sim/world.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int exitBadInput = 2;
constexpr int exitWriteFailed = 1;

// The trace's steps of a mode's start-up: the options stand for the registry and the clock.
void LoadOptionSettings(sim::World& w, trace::Options& o) {
    config::TakeStoredSettings(w.settings, o.settings, o.preview);
}

std::uint32_t ReadOptionSeed(trace::Options& o) {
    return sim::MonitorSeed(o.seed, o.monitor);
}

// The trace has no timer; startTick stays 0.
void StartNoTimer(sim::World&, trace::Options&) {}

void SetUpWorld(sim::World& w, trace::Options& o) {
    sim::InitWorld(w, o.width, o.height);
    const sim::StartSteps<trace::Options> steps{LoadOptionSettings, ReadOptionSeed, StartNoTimer, o};
    if (o.preview) {
        sim::StartPreviewWorld(w, steps);
    } else {
        sim::StartFullScreenWorld(w, steps);
    }
}

// The error names its option in one line, whatever the offending value contained.
void PrintOneLine(const char* text) {
    char line[512];
    int n = 0;
    for (; text[n] != '\0' && n < static_cast<int>(sizeof line) - 1; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        line[n] = c < 0x20 ? '?' : static_cast<char>(c);
    }
    line[n] = '\0';
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // JSON Lines end in a bare line feed on every platform.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    trace::Options o;
    char error[512];
    if (trace::ParseOptions(argc, argv, o, error, sizeof error) != trace::ParseResult::ok) {
        PrintOneLine(error);
        return exitBadInput;
    }
    if (o.help) {
        trace::PrintUsage(stdout);
        return 0;
    }

    // The trace's own world; static, as it outlives every step.
    static sim::World w;
    SetUpWorld(w, o);

    static sim::TraceLines lines;
    lines.out = stdout;
    bool ok = true;
    if (!o.quiet || o.ticks == 0) {
        ok = sim::WriteTraceLine(lines, 0, w);
    }
    for (std::int64_t t = 1; t <= o.ticks && ok; ++t) {
        sim::StepWorld(w);
        const bool report = o.quiet ? t == o.ticks : (t % o.every == 0 || t == o.ticks);
        if (report) {
            ok = sim::WriteTraceLine(lines, t, w);
        }
    }
    if (!sim::FinishTraceLines(lines) || !ok) {
        std::fprintf(stderr, "plovatky-trace: writing the output failed\n");
        return exitWriteFailed;
    }
    return 0;
}
