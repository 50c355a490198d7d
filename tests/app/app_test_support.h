// Helpers of the shell tests: the settings key a test owns, the process-start state, and a
// pump for what the window procedures post.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/process_start.h"
#include "render/surfaces.h"
#include "sim/world.h"

namespace app_test {

constexpr char settingsKeyName[] = "ScreenSaver.Plovatky";

struct StoredSettings {
    std::optional<std::int32_t> count;     // "Počet"
    std::optional<std::int32_t> diameter;  // "Průměr"
    std::optional<std::int32_t> flash;     // "Záblesky"
};

inline void DeleteSettingsKey() {
    RegDeleteKeyA(HKEY_CURRENT_USER, settingsKeyName);
}

// Replaces the settings key with one holding exactly the given values.
inline bool WriteSettingsKey(const StoredSettings& settings) {
    DeleteSettingsKey();
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, settingsKeyName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    bool ok = true;
    auto put = [&](const char* name, const std::optional<std::int32_t>& value) {
        if (!value) return;
        const DWORD data = static_cast<DWORD>(*value);
        ok = ok && RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                  sizeof data) == ERROR_SUCCESS;
    };
    put("Počet", settings.count);
    put("Průměr", settings.diameter);
    put("Záblesky", settings.flash);
    RegCloseKey(key);
    return ok;
}

// The state WinMain leaves before a mode runs, with the test program as the module.
inline void ResetProcessState() {
    SetProcessStartValues();
    instanceHandle = GetModuleHandleA(nullptr);
    mainWindow = nullptr;
    windowDC = nullptr;
    memoryDC = nullptr;
}

// Dispatches whatever is waiting in this thread's queue; true when a quit message was among it.
inline bool DispatchPending() {
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit;
}

}  // namespace app_test
