// The three settings in the current user's registry: load and save with the "Registr" boxes.
#pragma once

#include <windows.h>

// Which caller loads: the forms differ in the values read and the boxes shown on failure.
enum class LoadForm { FullScreen, Preview, Dialog };

extern HKEY settingsKey;  // open only inside one load or save

LONG OpenSettingsKey();
void LoadSettings(HWND owner, LoadForm form);
void SaveSettings(HWND owner);
