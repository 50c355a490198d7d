// Whether the display is switched off, as the system reports it. The ticks of both run modes
// keep stepping the world but draw no frame while it is off. Only listens: the program never
// keeps the display or the system awake.
#pragma once

#include <windows.h>

// How the two notification functions are found in user32 at run time, so that the program
// still starts on a system that lacks them. GetProcAddress unless a test puts another here.
extern FARPROC(WINAPI* findPowerFunction)(HMODULE module, LPCSTR name);

// The display counts as on; registers the window for changes of the console display state
// where the system can. Called once the window exists, before its message loop.
void WatchDisplayPower(HWND window);
// Releases the registration, if there is one. Called after the message loop.
void StopWatchingDisplayPower();

bool DisplayIsOff();

// WM_POWERBROADCAST: a change of the console display state (off, on, dimmed).
void NoteDisplayPowerBroadcast(WPARAM event, LPARAM data);
// WM_SYSCOMMAND: SC_MONITORPOWER with 2 switches the display off, any other value on.
void NoteDisplaySysCommand(WPARAM command, LPARAM value);
// Input reached one of our windows: a display that was off is on again. Systems before
// Windows 8 send no display-state notification, and none may come at all after a wake.
void NoteDisplayInput(UINT message);
