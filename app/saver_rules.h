// The rules of a full-screen run, written once for every window of it: the keys, the
// pointer, the buttons and the focus. Each full-screen window's procedure passes the
// messages it does not draw with to SaverDefaultProc; the windows differ only in what they draw.
#pragma once

#include <windows.h>

#include <cstdint>

extern POINT startCursor;  // pointer position when the run started; only x is compared

// A new run: no key seen pressed, not stopping.
void StartSaverRules();

// The input rules, then the default handling. The main window toggles the test overlay on a
// left button release and opens the info dialog on a right one; so do the other monitors'
// windows, unless they are black: a press of any button over those ends the run.
LRESULT CALLBACK SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the run: the timer and every window's drawing objects go, the quit message is posted.
// Only the first call of a run acts.
void StopSaver();

// The movement rule, with x in screen coordinates of a monitor of the given DPI: ends the run
// once the pointer stands 5 logical pixels or more left or right of startCursor, that is when
// the distance times 96 reaches 5 times the DPI.
void StopIfPointerMovedAway(std::int32_t screenX, std::int32_t dpi = 96);
