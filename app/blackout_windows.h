// Black windows over every monitor but the primary one, in full-screen mode: they hide the
// other screens and wake the saver like the bubble window does, but never take the focus.
#pragma once

#include <windows.h>

// One black window for each monitor other than the primary; a monitor whose window cannot
// be made stays uncovered and the others go on. With one monitor nothing is made.
void CreateBlackoutWindows();

// The enumeration step for one monitor: covers it unless it is the primary one or cannot be
// asked about (say, it has just gone). Always goes on with the next monitor.
BOOL CALLBACK BlackOutMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM);

// A black window over the given rectangle of the virtual screen, shown without activation;
// null when it cannot be made.
HWND CreateBlackoutWindow(const RECT& area);

LRESULT CALLBACK BlackoutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
