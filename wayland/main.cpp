// plovatky-wayland: the bubbles saver on every output of a Wayland compositor, started by an
// idle daemon and ended as the Windows saver ends.
#include <cstdio>

#include "wayland/connection.h"
#include "wayland/event_loop.h"
#include "wayland/run.h"
#include "wayland/worlds.h"
#include "x11/standard_descriptors.h"
#include "x11/stop_signals.h"

namespace {

constexpr int exitFault = 1;

int UsageFault(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    PrintUsage(stderr);
    return exitFault;
}

int RunFault(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    return exitFault;
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardDescriptors();
    static Run run;  // the one run of the process; too big for the stack
    char error[512];
    if (!ParseOptions(argc, argv, run.options, error, sizeof error)) return UsageFault(error);
    if (run.options.help) {
        PrintUsage(stdout);
        return 0;
    }
    InstallStopSignals();
    ChooseSeed(run);
    if (!OpenConnection(run, error, sizeof error) || !ChooseShell(run, error, sizeof error)) {
        CloseConnection(run);
        return RunFault(error);
    }
    const int result = RunSaver(run);
    CloseConnection(run);
    // A run a signal ended ends by that signal, as the X11 program's: its parent sees why.
    EndByStopSignal();
    return result;
}
