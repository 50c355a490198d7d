// The settings in the current user's registry: load and save with the "Registr" boxes.
#pragma once

#include <windows.h>

#include "sim/world.h"

// Which caller loads: the forms differ in the values read and the boxes shown on failure.
enum class LoadForm { FullScreen, Preview, Dialog };

// The key under HKEY_CURRENT_USER; its REG_DWORD values are the rows of config/setting_rows.h.
extern const wchar_t settingsSubkeyName[];

extern HKEY settingsKey;  // open only inside one load or save; null when no key is open

LONG OpenSettingsKey();
// The form's values into the world's settings; a value missing or unreadable leaves its setting.
// A value missing under its name is read under the ANSI build's name, where that differs.
void LoadSettings(sim::World& w, HWND owner, LoadForm form);
// The world's settings into the key, all of them, each failure with its box.
void SaveSettings(const sim::World& w, HWND owner);
