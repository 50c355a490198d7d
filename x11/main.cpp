// plovatky: the bubbles saver for X11, as an XScreenSaver hack or in a window of its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "x11/event_loop.h"
#include "x11/frame.h"
#include "x11/list_editor.h"
#include "x11/options.h"
#include "x11/run_world.h"
#include "x11/stop_signals.h"
#include "x11/target.h"

namespace {

constexpr int exitFault = 1;

// A bad command line: its fault and the usage.
int UsageFault(const char* line) {
    std::fprintf(stderr, "%s\n%s", line, usageText);
    return exitFault;
}

// A fault met while starting or running: one line.
int RunFault(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    return exitFault;
}

// A descriptor 0, 1 or 2 that the caller closed would be taken by the next one opened (the X
// connection) and the trace or a message would go into it: they stay taken by /dev/null.
void KeepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened > 2) close(opened);
    }
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardDescriptors();
    static Options o;
    char error[512];
    if (!ParseOptions(argc, argv, o, error, sizeof error)) return UsageFault(error);
    if (o.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (o.addToXscreensaver) return AddToXscreensaver();

    InstallStopSignals();
    static Target t;
    if (!OpenTarget(o, t, error, sizeof error)) return RunFault(error);
    static XFrame f;
    if (!OpenFrame(f, t, t.colormap)) return RunFault("plovatky: no font with the Czech letters can be opened");
    static RunWorld r;
    r.settings = o.settings;
    r.seedFixed = o.seedFixed;
    r.seed = o.seed;
    const int result = RunSaver(o, t, r, f);
    CloseFrame(f);
    CloseTarget(t);
    return result;
}
