// Loads and saves bubbleCount, diameter, flashDuration and monitorMode under HKCU\ScreenSaver.Plovatky.
#include "settings/settings_store.h"

#include <cstdint>
#include <cstring>

#include "settings/message_box_seam.h"
#include "settings/registry_seam.h"
#include "sim/world.h"

const char settingsSubkeyName[] = "ScreenSaver.Plovatky";
const char countValueName[] = "Počet";
const char diameterValueName[] = "Průměr";
const char flashValueName[] = "Záblesky";
const char monitorsValueName[] = "Monitory";

HKEY settingsKey = nullptr;

namespace {

constexpr char boxCaption[] = "Registr";
constexpr char openFailedText[] = "Nepovedlo se otevřít/vytvořit klíč";
constexpr char closeFailedText[] = "Nepovedlo se uzavřít klíč";
constexpr char countWriteFailedText[] = "Hodnotu <NumOfBubbles> nelze zapsat";
constexpr char diameterWriteFailedText[] = "Hodnotu <D> nelze zapsat";
constexpr char flashWriteFailedText[] = "Hodnotu <osvit> nelze zapsat";
constexpr char monitorsWriteFailedText[] = "Hodnotu <Monitory> nelze zapsat";

void ShowRegistryBox(HWND owner, const char* text) {
    messageBoxSeam.messageBoxA(owner, text, boxCaption, MB_ICONERROR);
}

// One REG_DWORD into its setting. Only a successful query of exactly 4 bytes counts: a value
// too long fails the query anyway, and one shorter than 4 bytes is no number of this program,
// so it is treated like an unreadable value and the setting stays as it was. True when read.
bool QuerySetting(const char* name, std::int32_t& setting) {
    BYTE scratch[4] = {};
    DWORD size = sizeof scratch;
    if (registrySeam.regQueryValueExA(settingsKey, name, nullptr, nullptr, scratch, &size) ==
            ERROR_SUCCESS &&
        size == sizeof scratch) {
        std::memcpy(&setting, scratch, sizeof setting);
        return true;
    }
    return false;
}

// The monitor mode: a stored value outside the modes there are reads as the first one. The
// stored value itself stays as it is until the dialog's OK writes the mode in use. A value
// missing or unreadable leaves the mode as it was, as for every other setting.
void QueryMonitorMode(std::int32_t& mode) {
    std::int32_t stored = 0;
    if (QuerySetting(monitorsValueName, stored)) {
        mode = stored >= 0 && stored < monitorModeCount ? stored : 0;
    }
}

LONG WriteSetting(const char* name, std::int32_t setting) {
    BYTE data[4];
    std::memcpy(data, &setting, sizeof data);
    return registrySeam.regSetValueExA(settingsKey, name, 0, REG_DWORD, data, sizeof data);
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
    const LONG result = registrySeam.regCreateKeyExA(HKEY_CURRENT_USER, settingsSubkeyName, 0, nullptr,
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

    QuerySetting(countValueName, w.bubbleCount);
    if (form != LoadForm::Preview) {
        QuerySetting(diameterValueName, w.diameter);  // the preview keeps its own diameter
    }
    QuerySetting(flashValueName, w.flashDuration);
    if (form != LoadForm::Preview) {
        QueryMonitorMode(w.monitorMode);  // the preview is one world whatever the mode
    }

    CloseSettingsKey(owner);
}

void SaveSettings(const sim::World& w, HWND owner) {
    // Every step runs whatever the earlier ones gave, each failure with its own box.
    if (OpenSettingsKey() != ERROR_SUCCESS) {
        ShowRegistryBox(owner, openFailedText);
    }
    if (WriteSetting(countValueName, w.bubbleCount) != ERROR_SUCCESS) {
        ShowRegistryBox(owner, countWriteFailedText);
    }
    if (WriteSetting(diameterValueName, w.diameter) != ERROR_SUCCESS) {
        ShowRegistryBox(owner, diameterWriteFailedText);
    }
    if (WriteSetting(flashValueName, w.flashDuration) != ERROR_SUCCESS) {
        ShowRegistryBox(owner, flashWriteFailedText);
    }
    if (WriteSetting(monitorsValueName, w.monitorMode) != ERROR_SUCCESS) {
        ShowRegistryBox(owner, monitorsWriteFailedText);
    }
    CloseSettingsKey(owner);
}
