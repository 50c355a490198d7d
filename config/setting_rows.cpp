// The rows of the settings, in the order the store loads and saves them.
#include "config/setting_rows.h"

#include <climits>
#include <cstring>

#include "res/resource.h"

namespace config {

namespace {

// The monitor list's choices, in the order of the modes they stand for.
constexpr const wchar_t* monitorModeNames[sim::monitorModeCount] = {
    L"Jen hlavní, ostatní černé",
    L"Každý monitor zvlášť",
    L"Přes všechny monitory",
    L"Na všech stejně",
};

}  // namespace

// The count, the diameter and the flash take any number: the world follows whatever is stored
// (a count of 40 or -3, a diameter of 0). The ANSI names are spelled byte by byte, split where
// a letter follows an escape.
const SettingRow settingRows[settingCount] = {
    {L"Počet", "Po\xE8" "et", &sim::Settings::bubbleCount, sim::defaultBubbleCount, INT_MIN, INT_MAX, true,
     IDC_COUNT_EDIT, nullptr, L"Hodnotu <NumOfBubbles> nelze zapsat",
     "count", "number of bubbles", "; at most 32 are ever in play"},
    {L"Průměr", "Pr\xF9m\xEC" "r", &sim::Settings::diameter, sim::defaultDiameter, INT_MIN, INT_MAX, false,
     IDC_DIAMETER_EDIT, nullptr, L"Hodnotu <D> nelze zapsat",
     "diameter", "bubble diameter in pixels", "; the preview's bubbles are 10"},
    {L"Záblesky", "Z\xE1" "blesky", &sim::Settings::flashDuration, sim::defaultFlashDuration, INT_MIN, INT_MAX, true,
     IDC_FLASH_EDIT, nullptr, L"Hodnotu <osvit> nelze zapsat",
     "flashes", "ticks a bubble flashes white after a dodge", ": no flashes"},
    {L"Monitory", "Monitory", &sim::Settings::monitorMode, sim::defaultMonitorMode, 0, sim::monitorModeCount - 1,
     false, IDC_MONITORS_LIST, monitorModeNames, L"Hodnotu <Monitory> nelze zapsat",
     nullptr, nullptr, nullptr},
};

void TakeStoredSettings(sim::Settings& into, const sim::Settings& stored, bool preview) {
    for (const SettingRow& row : settingRows) {
        if (ReadBy(row, preview)) into.*row.field = stored.*row.field;
    }
}

const SettingRow* SettingByOption(const char* name) {
    for (const SettingRow& row : settingRows) {
        if (row.optionName != nullptr && std::strcmp(row.optionName, name) == 0) return &row;
    }
    return nullptr;
}

}  // namespace config
