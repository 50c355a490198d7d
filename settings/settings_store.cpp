// Loads and saves the settings record under HKCU\ScreenSaver.Plovatky, walking the settings' rows.
#include "settings/settings_store.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "config/setting_rows.h"
#include "settings/message_box_seam.h"
#include "settings/registry_seam.h"
#include "sim/world.h"

const wchar_t settingsSubkeyName[] = L"ScreenSaver.Plovatky";

HKEY settingsKey = nullptr;

namespace {

using config::SettingRow;

constexpr wchar_t boxCaption[] = L"Registr";
constexpr wchar_t openFailedText[] = L"Nepovedlo se otevřít/vytvořit klíč";
constexpr wchar_t closeFailedText[] = L"Nepovedlo se uzavřít klíč";

// Room for any value name as the system's code page reads an ANSI build's, with its terminator.
constexpr int valueNameSize = 32;

void ShowRegistryBox(HWND owner, const wchar_t* text) {
    messageBoxSeam.messageBoxW(owner, text, boxCaption, MB_ICONERROR);
}

// One REG_DWORD under one name. Only a successful query of exactly 4 bytes counts: a value
// too long fails the query anyway, and one shorter than 4 bytes is no number of this program,
// so it is treated like an unreadable value and the setting stays as it was. The bytes are
// those stored, whatever the type: a string's are UTF-16.
LONG QueryDword(const wchar_t* name, std::int32_t& setting) {
    BYTE scratch[4] = {};
    DWORD size = sizeof scratch;
    const LONG result = registrySeam.regQueryValueExW(settingsKey, name, nullptr, nullptr, scratch, &size);
    if (result != ERROR_SUCCESS) return result;
    if (size != sizeof scratch) return ERROR_INVALID_DATA;
    std::memcpy(&setting, scratch, sizeof setting);
    return ERROR_SUCCESS;
}

// One setting, true when read. A value that is missing under its name may still lie under
// the name an ANSI build stored it by on this system: the name's code page 1250 bytes as the
// system's code page reads them (on a Czech system the name itself). A value that is there but
// unreadable is not looked for elsewhere. The ANSI build's value is only read: the next save
// writes the name itself and leaves the old one where it is.
bool QuerySetting(const SettingRow& row, std::int32_t& setting) {
    const LONG result = QueryDword(row.valueName, setting);
    if (result != ERROR_FILE_NOT_FOUND) return result == ERROR_SUCCESS;
    wchar_t ansiBuildName[valueNameSize];
    if (MultiByteToWideChar(CP_ACP, 0, row.ansiValueName, -1, ansiBuildName, valueNameSize) == 0 ||
        std::wcscmp(ansiBuildName, row.valueName) == 0) {
        return false;
    }
    return QueryDword(ansiBuildName, setting) == ERROR_SUCCESS;
}

// A value missing or unreadable leaves its setting as it was. A stored number is taken as
// its row says (a monitor mode outside the modes there are reads as the first one); the
// stored value itself stays as it is until the dialog's OK writes the setting in use.
void LoadRow(const SettingRow& row, sim::Settings& s) {
    std::int32_t stored = 0;
    if (QuerySetting(row, stored)) {
        s.*row.field = config::ReadStored(row, stored);
    }
}

LONG WriteSetting(const wchar_t* name, std::int32_t setting) {
    BYTE data[4];
    std::memcpy(data, &setting, sizeof data);
    return registrySeam.regSetValueExW(settingsKey, name, 0, REG_DWORD, data, sizeof data);
}

void CloseSettingsKey(HWND owner) {
    if (registrySeam.regCloseKey(settingsKey) != ERROR_SUCCESS) {
        ShowRegistryBox(owner, closeFailedText);
    }
    settingsKey = nullptr;
}

}  // namespace

LONG OpenSettingsKey() {
    // After a failed open the later calls must act on no key, never on one closed earlier,
    // whatever the failed call left in its output.
    settingsKey = nullptr;
    const LONG result = registrySeam.regCreateKeyExW(HKEY_CURRENT_USER, settingsSubkeyName, 0, nullptr,
                                                     REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                                     nullptr, &settingsKey, nullptr);
    if (result != ERROR_SUCCESS) {
        settingsKey = nullptr;
    }
    return result;
}

void LoadSettings(sim::World& w, HWND owner, LoadForm form) {
    const LONG opened = OpenSettingsKey();
    if (opened != ERROR_SUCCESS) {
        // The full-screen saver keeps its values silently; the preview does not look at the
        // result and goes on against no key; the dialog says so and goes on the same way.
        if (form == LoadForm::FullScreen) {
            return;
        }
        if (form == LoadForm::Dialog) {
            ShowRegistryBox(owner, openFailedText);
        }
    }

    for (const SettingRow& row : config::settingRows) {
        if (config::ReadBy(row, form == LoadForm::Preview)) LoadRow(row, w.settings);
    }

    CloseSettingsKey(owner);
}

void SaveSettings(const sim::World& w, HWND owner) {
    // Every step runs whatever the earlier ones gave, each failure with its own box.
    if (OpenSettingsKey() != ERROR_SUCCESS) {
        ShowRegistryBox(owner, openFailedText);
    }
    for (const SettingRow& row : config::settingRows) {
        if (WriteSetting(row.valueName, w.settings.*row.field) != ERROR_SUCCESS) {
            ShowRegistryBox(owner, row.writeFailedText);
        }
    }
    CloseSettingsKey(owner);
}
