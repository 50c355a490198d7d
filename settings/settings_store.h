// The settings in the current user's registry: load and save with the "Registr" boxes.
#pragma once

#include <windows.h>

#include "sim/world.h"

// Which caller loads: the forms differ in the values read and the boxes shown on failure.
enum class LoadForm { FullScreen, Preview, Dialog };

// The key under HKEY_CURRENT_USER and its REG_DWORD values, code page 1250.
extern const char settingsSubkeyName[];
extern const char countValueName[];     // "Počet": bubbleCount
extern const char diameterValueName[];  // "Průměr": diameter
extern const char flashValueName[];     // "Záblesky": flashDuration
extern const char monitorsValueName[];  // "Monitory": monitorMode

// Monitor modes: what the other monitors show in full screen.
constexpr std::int32_t monitorModeCount = 4;

extern HKEY settingsKey;  // open only inside one load or save; null when no key is open

LONG OpenSettingsKey();
// The form's values into the world's settings; a value missing or unreadable leaves its setting.
void LoadSettings(sim::World& w, HWND owner, LoadForm form);
// The world's settings into the key, all of them, each failure with its box.
void SaveSettings(const sim::World& w, HWND owner);
