// Where the saver draws: the display, the window it was given or made, and how that
// window's pixels are laid out.
#pragma once

#include <X11/Xlib.h>

#include "x11/options.h"

struct Target {
    Display* display = nullptr;
    Window window = 0;
    bool own = false;  // our own top-level window, which takes keys and clicks
    Visual* visual = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    int width = 0;
    int height = 0;
    Atom deleteWindow = 0;  // WM_DELETE_WINDOW, for our own window
    // Set by the error handler when the window went away under the program (BadWindow,
    // BadDrawable): the run then ends at once, cleanly.
    bool gone = false;
};

// Opens the display and takes the window as XScreenSaver's hacks do: -window-id ID first;
// else, under -root, the window in $XSCREENSAVER_WINDOW or, without one, the root; else a
// new window of our own, shown ($XSCREENSAVER_WINDOW alone does not count). False with one line in error when
// there is no display, the window named is no window or one that cannot be drawn into
// (InputOnly), or its attributes cannot be read.
bool OpenTarget(const Options& o, Target& t, char* error, int errorSize);

// The target must stay where it is while the connection is open: the error handler finds it
// through the display. Ends the connection; the window we made goes with it.
void CloseTarget(Target& t);
