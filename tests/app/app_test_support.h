// Helpers of the shell tests: the settings key a test owns, the process-start state, and a
// pump for what the window procedures post.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/process_start.h"
#include "registry_names.h"
#include "registry_writer.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace app_test {

using testsupport::settingsKeyName;

struct StoredSettings {
    std::optional<std::int32_t> count;     // "Počet"
    std::optional<std::int32_t> diameter;  // "Průměr"
    std::optional<std::int32_t> flash;     // "Záblesky"
};

inline void DeleteSettingsKey() {
    testsupport::DeleteSettingsKey();
}

// Replaces the settings key with one holding exactly the given values.
inline bool WriteSettingsKey(const StoredSettings& settings) {
    DeleteSettingsKey();
    bool ok = true;
    auto put = [&](const char* name, const std::optional<std::int32_t>& value) {
        if (value) ok = ok && testsupport::WriteSettingsDword(name, *value) == ERROR_SUCCESS;
    };
    put(testsupport::countValueName, settings.count);
    put(testsupport::diameterValueName, settings.diameter);
    put(testsupport::flashValueName, settings.flash);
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
