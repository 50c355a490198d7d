// The settings dialog (template IDD_SETTINGS): edits and stores the three settings.
#pragma once

#include <windows.h>

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
