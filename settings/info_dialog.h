// The info dialog (template IDD_INFO) that the full-screen saver opens on a right click.
#pragma once

#include <windows.h>

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
