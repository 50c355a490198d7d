// The settings dialog (template IDD_SETTINGS): edits and stores the settings.
#pragma once

#include <windows.h>

// The dialog's initialisation value is the address of the sim::World whose settings it edits.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
