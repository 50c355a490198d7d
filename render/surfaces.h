// Handles the shell makes for the running window and the renderer and dialogs borrow.
#pragma once

#include <windows.h>

extern HINSTANCE instanceHandle;  // the program module, stored by WinMain
extern HWND mainWindow;           // the full-screen or preview window, set when CreateWindowExA returns
extern HDC windowDC;              // GetDC of the window at creation, never released
extern HDC memoryDC;              // off-screen DC compatible with windowDC; null once deleted

// The one way memoryDC goes: deleted (through the GDI seam) and set to null; nothing
// when it is already gone, so a second stop or a stop after a failed frame is harmless.
void DeleteMemoryDC();
