// The monitors as the full-screen saver numbers them: the primary first, the others by left
// edge, then by top edge, so that a monitor keeps its number from run to run.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "app/views.h"

struct Monitor {
    RECT area;  // on the virtual screen, whose origin is the primary's top-left corner
    bool primary;
    std::int32_t dpi = 96;  // its scale times 96
};

struct MonitorLayout {
    std::array<Monitor, viewsMax> monitors;
    int count = 0;
    RECT bounds{};  // the rectangle that bounds them all
};

// With one monitor the primary screen alone, without asking further; else every monitor the
// system lists, up to as many as there are views, the primary always among them.
void ReadMonitorLayout(MonitorLayout& layout);

// Adds one monitor, in the system's order, to the layout being read. Once every view is taken a
// further monitor is left out, unless it is the primary: that one takes the last one's place.
void AddListedMonitor(MonitorLayout& layout, const Monitor& listed);

// Puts the primary first and the others in left-then-top order, and sets the bounds.
void OrderMonitors(MonitorLayout& layout);

// Whether inner lies wholly within outer.
bool RectInside(const RECT& inner, const RECT& outer);
