// The full-screen saver: its topmost popup window on the primary monitor, the frame tick, and
// the other monitors' windows it makes; the rules that end the run are in saver_rules.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/monitor_layout.h"
#include "app/saver_rules.h"
#include "app/views.h"

// What the main world's start-up works with: the saver's window, the main view whose world
// starts, and the monitors it is fitted to.
struct SaverStart {
    HWND window;
    View& main;
    const MonitorLayout& layout;
};

// The main world's start-up, as the window's creation runs it: the stored settings, the fit
// to the monitor mode on start's layout, a seed from the clock (RunSeed), the frame timer.
void StartMainWorld(SaverStart& start);

// -1 when the window cannot be made, else 1 once the message loop has ended.
int RunSaver();
// Registers "ScreenSaver", creates the window, hides the pointer, shows it and covers the
// other monitors: 1, or 0 on failure.
int CreateSaverWindow();
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The seed the main world took when the window was made, from which the other monitors'
// worlds take theirs: what a trace of the run needs to follow it.
std::uint32_t RunSeed();
