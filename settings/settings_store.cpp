// Loads and saves the settings record under HKCU\ScreenSaver.Plovatky, one row per value.
#include "settings/settings_store.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "settings/message_box_seam.h"
#include "settings/registry_seam.h"
#include "sim/world.h"

const wchar_t settingsSubkeyName[] = L"ScreenSaver.Plovatky";
const wchar_t countValueName[] = L"Počet";
const wchar_t diameterValueName[] = L"Průměr";
const wchar_t flashValueName[] = L"Záblesky";
const wchar_t monitorsValueName[] = L"Monitory";

HKEY settingsKey = nullptr;

namespace {

constexpr wchar_t boxCaption[] = L"Registr";
constexpr wchar_t openFailedText[] = L"Nepovedlo se otevřít/vytvořit klíč";
constexpr wchar_t closeFailedText[] = L"Nepovedlo se uzavřít klíč";

std::int32_t AnyNumber(std::int32_t stored) {
    return stored;
}

// One stored value: its name, the setting it holds, what a stored number means, whether the
// preview reads it, and the box shown when it cannot be written. The ANSI build's name for it
// follows from the name (AnsiBuildValueName). In the order they are loaded and saved.
struct SettingRow {
    const wchar_t* name;
    std::int32_t sim::Settings::*field;
    std::int32_t (*fromStored)(std::int32_t);  // keeps the setting in its range, where it is read
    bool readByPreview;
    const wchar_t* writeFailedText;
};

// The preview keeps its own diameter, and is one world whatever the monitor mode. The count,
// the diameter and the flash take any number: the world follows whatever is stored.
constexpr SettingRow settingRows[] = {
    {countValueName, &sim::Settings::bubbleCount, AnyNumber, true, L"Hodnotu <NumOfBubbles> nelze zapsat"},
    {diameterValueName, &sim::Settings::diameter, AnyNumber, false, L"Hodnotu <D> nelze zapsat"},
    {flashValueName, &sim::Settings::flashDuration, AnyNumber, true, L"Hodnotu <osvit> nelze zapsat"},
    {monitorsValueName, &sim::Settings::monitorMode, sim::MonitorModeFrom, false,
     L"Hodnotu <Monitory> nelze zapsat"},
};

// The code page the program's texts had while it spoke the ANSI API.
constexpr UINT ansiBuildCodePage = 1250;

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
// the name an ANSI build stored it by on this system; a value that is there but unreadable
// is not looked for elsewhere. The ANSI build's value is only read: the next save writes the
// name itself and leaves the old one where it is.
bool QuerySetting(const wchar_t* name, std::int32_t& setting) {
    const LONG result = QueryDword(name, setting);
    if (result != ERROR_FILE_NOT_FOUND) return result == ERROR_SUCCESS;
    wchar_t ansiBuildName[valueNameSize];
    AnsiBuildValueName(name, ansiBuildName);
    if (ansiBuildName[0] == L'\0' || std::wcscmp(ansiBuildName, name) == 0) return false;
    return QueryDword(ansiBuildName, setting) == ERROR_SUCCESS;
}

// A value missing or unreadable leaves its setting as it was. A stored number is taken as
// its row says (a monitor mode outside the modes there are reads as the first one); the
// stored value itself stays as it is until the dialog's OK writes the setting in use.
void LoadRow(const SettingRow& row, sim::Settings& s) {
    std::int32_t stored = 0;
    if (QuerySetting(row.name, stored)) {
        s.*row.field = row.fromStored(stored);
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

void AnsiBuildValueName(const wchar_t* name, wchar_t (&out)[valueNameSize]) {
    // The bytes that build had in its code, then what the system made of them when it stored the name.
    char bytes[2 * valueNameSize];
    const int length = WideCharToMultiByte(ansiBuildCodePage, 0, name, -1, bytes, sizeof bytes, nullptr, nullptr);
    if (length == 0 || MultiByteToWideChar(CP_ACP, 0, bytes, length, out, valueNameSize) == 0) {
        out[0] = L'\0';
    }
}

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

    for (const SettingRow& row : settingRows) {
        if (form != LoadForm::Preview || row.readByPreview) LoadRow(row, w.settings);
    }

    CloseSettingsKey(owner);
}

void SaveSettings(const sim::World& w, HWND owner) {
    // Every step runs whatever the earlier ones gave, each failure with its own box.
    if (OpenSettingsKey() != ERROR_SUCCESS) {
        ShowRegistryBox(owner, openFailedText);
    }
    for (const SettingRow& row : settingRows) {
        if (WriteSetting(row.name, w.settings.*row.field) != ERROR_SUCCESS) {
            ShowRegistryBox(owner, row.writeFailedText);
        }
    }
    CloseSettingsKey(owner);
}
