// Every setting once: its registry value, what a stored number means, who reads it, its control
// in the dialog and its name on a command line. The store, the dialog, the trace tool and the
// front ends walk these rows; a new setting is a field of sim::Settings and a row here.
#pragma once

#include <cstdint>

#include "sim/settings.h"

namespace config {

struct SettingRow {
    // The REG_DWORD under the settings key, and the code page 1250 bytes of that name: what a
    // build that spoke the ANSI API stored it by, read when the name itself is missing.
    const wchar_t* valueName;
    const char* ansiValueName;
    std::int32_t sim::Settings::*field;
    std::int32_t defaultValue;
    // What a stored number means: one from low to high is the setting, any other reads as the
    // default. The whole 32-bit range for a setting that takes whatever is stored.
    std::int32_t low;
    std::int32_t high;
    // The preview reads it too; it keeps its own diameter and is one picture whatever the
    // monitor mode.
    bool readByPreview;
    // The dialog's control (res/resource.h): a numeric field, or with choiceNames a list whose
    // items stand for the numbers low to high.
    int dialogControl;
    const wchar_t* const* choiceNames;
    const wchar_t* writeFailedText;  // the "Registr" box when the value cannot be written
    // The name on every tool's command line, without its dashes; null on none (the monitor mode:
    // XScreenSaver runs the X11 program once per monitor, and the trace is one world).
    const char* optionName;
    // The usage's words for it: "<optionHelp> (default <defaultValue><defaultNote>)".
    const char* optionHelp;
    const char* defaultNote;
};

// One row for each field of the record, all of them 32-bit numbers; in the order the store
// loads and saves them.
constexpr int settingCount = sizeof(sim::Settings) / sizeof(std::int32_t);
extern const SettingRow settingRows[settingCount];

// A stored number as its setting takes it.
constexpr std::int32_t ReadStored(const SettingRow& row, std::int32_t stored) {
    return stored >= row.low && stored <= row.high ? stored : row.defaultValue;
}

// Whether a world of that kind takes the setting from what is stored.
constexpr bool ReadBy(const SettingRow& row, bool preview) {
    return !preview || row.readByPreview;
}

// The stored settings into a world's: all of them, or the preview's.
void TakeStoredSettings(sim::Settings& into, const sim::Settings& stored, bool preview);

// The row of a command-line name (without dashes); null when no setting has it.
const SettingRow* SettingByOption(const char* name);

}  // namespace config
