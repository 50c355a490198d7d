// The windows over the monitors other than the primary, one per monitor, in full screen:
// black in the first mode; in the others a world of their own, their part of the spanning
// world, or the main window's frames. They never take the focus.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/monitor_layout.h"

using sim::MonitorMode;

// The mode of a world's setting; the store keeps it within the modes there are.
inline MonitorMode ModeOf(const sim::World& w) {
    return sim::ModeOf(w.settings);
}

// Fits the main world and view to the mode before the world starts: in the spanning mode the
// world takes the monitors' bounding rectangle and the main window shows its own part.
void FitMainViewToMode(View& main, const MonitorLayout& layout);

// One window for each monitor beyond the primary, as the main world's mode says. A monitor
// lying wholly within the primary's rectangle, or within another monitor's that has a window,
// gets none (of two equal ones, the later numbered); one overlapping the primary in part is
// covered outside it only. The main window stays on top of them. seed is the main world's,
// from which the worlds of the other monitors take theirs.
void CreateMonitorWindows(const MonitorLayout& layout, std::uint32_t seed);

// After the monitors changed while the saver runs: a window whose monitor kept its size moves
// onto it and goes on, one whose monitor is gone or changed its size goes, and every monitor
// without a window gets one as the mode says. The main world must already fit the new layout
// (FitMainViewToMode), as the spanning views take their origins from it. Every window draws
// its next frame whole.
void FollowMonitorLayout(const MonitorLayout& layout, std::uint32_t seed);

// The procedure of every other monitor's window: it paints its last frame and passes the
// rest to the saver's rules.
LRESULT CALLBACK MonitorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
