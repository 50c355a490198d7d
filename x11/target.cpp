// Finding the window to draw into, or making one, and the X error handling of the run.
#include "x11/target.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char windowTitle[] = "Plovatky";

// Xlib hands its error handler the display alone: the target is kept with the display's root
// window under this context.
XContext TargetContext() {
    return static_cast<XContext>(XrmStringToQuark("plovatky.target"));
}

// A window that goes away under us is the normal end of a preview: no message for it.
// Other errors are not the run's business either; nothing is printed, so nothing floods.
int OnXError(Display* d, XErrorEvent* e) {
    XPointer target = nullptr;
    if ((e->error_code == BadWindow || e->error_code == BadDrawable) &&
        XFindContext(d, DefaultRootWindow(d), TargetContext(), &target) == 0) {
        reinterpret_cast<Target*>(target)->gone = true;
    }
    return 0;
}

int OnXIoError(Display*) {
    std::fputs("plovatky: lost the connection to the X display\n", stderr);
    // Leaves at once, without exit handlers or static destructors, since the connection they might
    // use is gone. Xlib would end the process anyway if this handler returned.
    std::_Exit(1);
}

enum class WindowRead { ok, gone, inputOnly };

WindowRead ReadWindow(Target& t, Window window) {
    t.gone = false;
    XWindowAttributes a;
    const Status ok = XGetWindowAttributes(t.display, window, &a);
    XSync(t.display, False);
    if (ok == 0 || t.gone) return WindowRead::gone;
    if (a.c_class == InputOnly) return WindowRead::inputOnly;
    t.window = window;
    t.visual = a.visual;
    t.colormap = a.colormap;
    t.depth = a.depth;
    t.width = a.width;
    t.height = a.height;
    return WindowRead::ok;
}

// One line for a window that cannot be drawn into, as "plovatky: <subject> names <what><tail>";
// true when it can.
bool TakeNamedWindow(Target& t, Window window, const char* subject, const char* tail, char* error,
                     int errorSize) {
    const WindowRead read = ReadWindow(t, window);
    if (read == WindowRead::ok) return true;
    const char* what = read == WindowRead::inputOnly ? "an InputOnly window, which cannot be drawn into" : "no window";
    std::snprintf(error, errorSize, "plovatky: %s names %s%s", subject, what, tail);
    return false;
}

bool MakeOwnWindow(const Options& o, Target& t) {
    const int screen = DefaultScreen(t.display);
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(t.display, screen);
    a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonReleaseMask;
    const Window w = XCreateWindow(t.display, RootWindow(t.display, screen), o.x, o.y,
                                   static_cast<unsigned>(o.width), static_cast<unsigned>(o.height), 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    XSizeHints hints{};
    hints.flags = PSize | (o.placed ? USPosition : 0);
    hints.x = o.x;
    hints.y = o.y;
    hints.width = o.width;
    hints.height = o.height;
    XmbSetWMProperties(t.display, w, windowTitle, windowTitle, nullptr, 0, &hints, nullptr, nullptr);
    t.deleteWindow = XInternAtom(t.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(t.display, w, &t.deleteWindow, 1);
    XMapWindow(t.display, w);
    t.own = true;
    return ReadWindow(t, w) == WindowRead::ok;
}

// What -root means under a host: the window in $XSCREENSAVER_WINDOW when one is named (the
// daemon's, MATE's or xsecurelock's), else the root window itself.
bool TakeRoot(Target& t, char* error, int errorSize) {
    const char* env = std::getenv("XSCREENSAVER_WINDOW");
    if (env == nullptr || env[0] == '\0') {
        return TakeNamedWindow(t, DefaultRootWindow(t.display), "-root", "", error, errorSize);
    }
    unsigned long id = 0;
    if (!ParseWindowId(env, id)) {
        std::snprintf(error, errorSize, "plovatky: XSCREENSAVER_WINDOW is no window id: '%s'", env);
        return false;
    }
    char tail[300];
    std::snprintf(tail, sizeof tail, ": '%.200s'", env);
    return TakeNamedWindow(t, id, "XSCREENSAVER_WINDOW", tail, error, errorSize);
}

}  // namespace

bool OpenTarget(const Options& o, Target& t, char* error, int errorSize) {
    t.display = XOpenDisplay(o.display);
    if (t.display == nullptr) {
        const char* name = XDisplayName(o.display);
        std::snprintf(error, errorSize, "plovatky: cannot open the X display '%s'", name != nullptr ? name : "");
        return false;
    }
    XSaveContext(t.display, DefaultRootWindow(t.display), TargetContext(), reinterpret_cast<XPointer>(&t));
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);

    if (o.where == Where::windowId) {
        char subject[40];
        std::snprintf(subject, sizeof subject, "-window-id 0x%lx", o.windowId);
        if (!TakeNamedWindow(t, o.windowId, subject, "", error, errorSize)) return false;
    } else if (o.where == Where::root) {
        if (!TakeRoot(t, error, errorSize)) return false;
    } else if (!MakeOwnWindow(o, t)) {
        std::snprintf(error, errorSize, "plovatky: the window of its own cannot be read back");
        return false;
    }
    if (!t.own) {
        // Others' windows: only what every client may ask for; input belongs to their owner.
        XSelectInput(t.display, t.window, ExposureMask | StructureNotifyMask);
    }
    return true;
}

void CloseTarget(Target& t) {
    if (t.display == nullptr) return;
    XDeleteContext(t.display, DefaultRootWindow(t.display), TargetContext());
    XCloseDisplay(t.display);
    t.display = nullptr;
}
