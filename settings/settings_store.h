// The settings in the current user's registry: load and save with the "Registr" boxes.
#pragma once

#include <windows.h>

#include "sim/world.h"

// Which caller loads: the forms differ in the values read and the boxes shown on failure.
enum class LoadForm { FullScreen, Preview, Dialog };

// The key under HKEY_CURRENT_USER and its REG_DWORD values.
extern const wchar_t settingsSubkeyName[];
extern const wchar_t countValueName[];     // "Počet": Settings::bubbleCount
extern const wchar_t diameterValueName[];  // "Průměr": Settings::diameter
extern const wchar_t flashValueName[];     // "Záblesky": Settings::flashDuration
extern const wchar_t monitorsValueName[];  // "Monitory": Settings::monitorMode

// Room for any of those names, or the name an ANSI build gave one, with its terminator.
constexpr int valueNameSize = 32;

// The name under which a build that spoke the ANSI API stored a value on this system: the
// name's code page 1250 bytes, as the system's own code page reads them. On a Czech system
// that is the name itself. An empty name when it cannot be made.
void AnsiBuildValueName(const wchar_t* name, wchar_t (&out)[valueNameSize]);

extern HKEY settingsKey;  // open only inside one load or save; null when no key is open

LONG OpenSettingsKey();
// The form's values into the world's settings; a value missing or unreadable leaves its setting.
// A value missing under its name is read under the ANSI build's name, where that differs.
void LoadSettings(sim::World& w, HWND owner, LoadForm form);
// The world's settings into the key, all of them, each failure with its box.
void SaveSettings(const sim::World& w, HWND owner);
