// The full-screen saver: its topmost popup window, the frame tick and the rules that end the run.
#pragma once

#include <windows.h>

#include <cstdint>

extern POINT startCursor;  // pointer position when the window was created; only x is compared

// -1 when the window cannot be made, else 1 once the message loop has ended.
int RunSaver();
// Registers "ScreenSaver", creates the window, hides the pointer and shows it: 1, or 0 on failure.
int CreateSaverWindow();
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ends the run: the timer, the frame objects and the memory DC go, the quit message is posted.
// Only the first call of a run acts.
void StopSaver();
// The movement rule, with x in screen coordinates: ends the run once the pointer stands 5
// pixels or more left or right of startCursor.
void StopIfPointerMovedAway(std::int32_t screenX);
