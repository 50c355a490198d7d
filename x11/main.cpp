// plovatky: the bubbles saver for X11, as an XScreenSaver hack or in a window of its own.
#include <cstdio>

#include "x11/event_loop.h"
#include "x11/frame.h"
#include "x11/list_editor.h"
#include "x11/options.h"
#include "x11/run_world.h"
#include "x11/target.h"

namespace {

// Runs the program from command line to exit code. Parsing comes first, so a bad argument ends the
// run before the help, the list edit or any X call. After that the target supplies the display and
// window, the frame is built on it, and RunSaver's result becomes the exit code.
constexpr int exitFault = 1;

int Fault(const char* line) {
    std::fprintf(stderr, "%s\n%s", line, usageText);
    return exitFault;
}

}  // namespace

int main(int argc, char** argv) {
    static Options o;
    char error[512];
    if (!ParseOptions(argc, argv, o, error, sizeof error)) return Fault(error);
    if (o.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    // Handled before OpenTarget, so the list can be edited without an X display.
    if (o.addToXscreensaver) return AddToXscreensaver();

    static Target t;
    if (!OpenTarget(o, t, error, sizeof error)) return Fault(error);
    static Frame f;
    XWindowAttributes a;
    XGetWindowAttributes(t.display, t.window, &a);
    if (!OpenFrame(f, t, a.colormap)) {
        std::fputs("plovatky: no font with the Czech letters can be opened\n", stderr);
        return exitFault;
    }
    static RunWorld r;
    r.settings = o.settings;
    r.seedFixed = o.seedFixed;
    r.seed = o.seed;
    const int result = RunSaver(o, t, r, f);
    CloseFrame(f);
    CloseTarget(t);
    return result;
}
