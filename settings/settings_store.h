// The three settings in the current user's registry: load and save with the "Registr" boxes.
#pragma once

#include <windows.h>

// Which caller loads: the forms differ in the values read and the boxes shown on failure.
enum class LoadForm { FullScreen, Preview, Dialog };

// The key under HKEY_CURRENT_USER and its three REG_DWORD values, code page 1250.
extern const char settingsSubkeyName[];
extern const char countValueName[];     // "Počet": bubbleCount
extern const char diameterValueName[];  // "Průměr": diameter
extern const char flashValueName[];     // "Záblesky": flashDuration

extern HKEY settingsKey;  // open only inside one load or save; null when no key is open

LONG OpenSettingsKey();
void LoadSettings(HWND owner, LoadForm form);
void SaveSettings(HWND owner);
