// The program's entry point: single-instance test, then one run mode chosen by the command line.
#include <windows.h>

#include "app/dpi_awareness.h"
#include "app/mode_letter.h"
#include "app/preview_window.h"
#include "app/process_start.h"
#include "app/saver_window.h"
#include "app/views.h"
#include "render/shell_handles.h"
#include "res/resource.h"
#include "settings/settings_dialog.h"

namespace {

constexpr wchar_t instanceMutexName[] = L"Brizel";

// Never released or closed: the mutex marks the first copy for as long as it runs.
HANDLE instanceMutex = nullptr;

// The settings dialog has no owner, even when a handle follows the mode letter.
int RunSettings() {
    DialogBoxParamW(instanceHandle, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, SettingsDialogProc,
                    reinterpret_cast<LPARAM>(&MainView().world));
    return 1;
}

}  // namespace

// The wide entry point (linked with -municode): the start-up code hands over the command line
// after the program name, as the ANSI one did, only without a trip through the code page.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    DeclareDpiAwareness();
    SetProcessStartValues();

    instanceMutex = CreateMutexW(nullptr, TRUE, instanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (instanceMutex != nullptr) CloseHandle(instanceMutex);
        return 0;
    }
    // Any other failure goes on without single-instance protection.

    instanceHandle = instance;
    switch (ModeLetter(commandLine)) {
    case L'c':
        return RunSettings();
    case L'p':
        return RunPreview();
    default:
        return RunSaver();
    }
}
