// plovatky: the bubbles saver for X11, as an XScreenSaver hack or in a window of its own.
#include <cstdio>

#include "sim/trace_lines.h"
#include "x11/event_loop.h"
#include "x11/list_editor.h"
#include "x11/standard_descriptors.h"
#include "x11/stop_signals.h"
#include "x11/x11_run.h"

namespace {

// Runs the program from command line to exit code. Parsing comes first, so a bad argument ends the
// run before the help, the list edit or any X call. After that the target supplies the display and
// window, the frame is built on it, and RunSaver's result becomes the exit code.
constexpr int exitFault = 1;

// A bad command line: its fault and the usage.
int UsageFault(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    PrintUsage(stderr);
    return exitFault;
}

// A fault met while starting or running: one line.
int RunFault(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    return exitFault;
}

// The test aid -trace-ticks: every tick's world as a JSON line on standard output.
bool TraceTick(void* context, std::int64_t tick, const sim::World& w) {
    return sim::WriteTraceLine(*static_cast<sim::TraceLines*>(context), tick, w);
}

int Run(X11Run& run) {
    char error[512];
    if (!OpenTarget(run.options, run.target, error, sizeof error)) return RunFault(error);
    const Target& t = run.target;
    if (!OpenFrame(run.frame, t.display, t.window, t.visual, t.depth, t.colormap)) {
        CloseTarget(run.target);
        return RunFault("plovatky: no font with the Czech letters can be opened");
    }
    sim::TraceLines trace;
    trace.out = stdout;
    if (run.options.traceTicks >= 0) run.observer = {TraceTick, &trace};
    int result = RunX11Saver(run);
    if (run.options.traceTicks >= 0 && !sim::FinishTraceLines(trace)) {
        result = RunFault("plovatky: writing the trace failed");
    }
    CloseFrame(run.frame);
    CloseTarget(run.target);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardDescriptors();
    X11Run run;
    char error[512];
    if (!ParseOptions(argc, argv, run.options, error, sizeof error)) return UsageFault(error);
    if (run.options.help) {
        PrintUsage(stdout);
        return 0;
    }
    if (run.options.addToXscreensaver) return AddToXscreensaver();
    InstallStopSignals();
    const int result = Run(run);
    // Ended by a stop signal: the caller learns it from the exit status, as it would from a
    // program without handlers. A window that went or was closed ends it with the result.
    EndByStopSignal();
    return result;
}
