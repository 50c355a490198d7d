// Helpers of the shell tests: the settings key a test owns, the process-start state, a pump
// for what the window procedures post, and full-screen windows made with the real procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/process_start.h"
#include "app/saver_window.h"
#include "app/views.h"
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

using testsupport::monitorsValueName;

inline void DeleteSettingsKey() {
    testsupport::DeleteSettingsKey();
}

// Replaces the settings key with one holding exactly the given values.
inline bool WriteSettingsKey(const StoredSettings& settings) {
    DeleteSettingsKey();
    bool ok = true;
    auto put = [&](const wchar_t* name, const std::optional<std::int32_t>& value) {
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
    ResetViews();
    MainView().surface.windowDC = nullptr;
    MainView().surface.memoryDC = nullptr;
}

// Dispatches whatever is waiting in this thread's queue; true when a quit message was among it.
inline bool DispatchPending() {
    bool quit = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit;
}

// Points the start-up code's wide argument count and vector at the given words while alive,
// as the saver's start-up code fills them from its command line.
struct ArgumentsScope {
    explicit ArgumentsScope(const std::vector<std::string>& narrow) {
        for (const std::string& word : narrow) words.emplace_back(word.begin(), word.end());
        for (std::wstring& word : words) pointers.push_back(word.data());
        pointers.push_back(nullptr);
        savedCount = __argc;
        savedVector = __wargv;
        __argc = static_cast<int>(words.size());
        __wargv = pointers.data();
    }
    ~ArgumentsScope() {
        __argc = savedCount;
        __wargv = savedVector;
    }
    ArgumentsScope(const ArgumentsScope&) = delete;
    ArgumentsScope& operator=(const ArgumentsScope&) = delete;
    std::vector<std::wstring> words;
    std::vector<wchar_t*> pointers;
    int savedCount;
    wchar_t** savedVector;
};

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A mouse message's lParam: two signed 16-bit coordinates.
constexpr LPARAM Position(int x, int y) {
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

// Repeat count 1, previous state down, transition up: what a real key release carries.
constexpr LPARAM keyUpBits = static_cast<LPARAM>(0xC0000001u);

// A window class of the test's own with the given procedure, registered on first use.
inline void RegisterTestClass(const char* className, WNDPROC procedure) {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instanceHandle, className, &existing)) return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instanceHandle;
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

// A full-screen window with the saver's real procedure under a class name of the test's own
// (registered on first use; "ScreenSaver" itself can be registered only once per process),
// at the main world's size, kept as mainWindow. Its creation runs the saver's creation steps.
// A wide window, as the saver's own.
inline HWND CreateSaverWindowOfClass(const wchar_t* className, DWORD visible = 0,
                                     HBRUSH background = nullptr) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instanceHandle, className, &existing)) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = SaverWindowProc;
        windowClass.hInstance = instanceHandle;
        windowClass.hbrBackground = background;
        windowClass.lpszClassName = className;
        if (RegisterClassExW(&windowClass) == 0) return nullptr;
    }
    const sim::World& w = MainView().world;
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, className, L"Froth-Flotter", WS_POPUP | visible, 0, 0,
                                        w.screenWidth, w.screenHeight, nullptr, nullptr, instanceHandle,
                                        nullptr);
    mainWindow = window;
    return window;
}

}  // namespace app_test
