// The display's power state from the system's notifications, and the registration for them.
#include "app/display_power.h"

#include <cstring>

#include "app/views.h"

FARPROC(WINAPI* findPowerFunction)(HMODULE module, LPCSTR name) = GetProcAddress;

namespace {

using RegisterFunction = HPOWERNOTIFY(WINAPI*)(HANDLE recipient, LPCGUID setting, DWORD flags);
using UnregisterFunction = BOOL(WINAPI*)(HPOWERNOTIFY handle);

// Values of the console display state.
constexpr DWORD displayStateOff = 0;
// SC_MONITORPOWER's value for a display switched off (-1 is on, 1 low power).
constexpr LPARAM monitorPowerOff = 2;
// The low four bits of a system command are the system's own.
constexpr WPARAM systemCommandMask = 0xFFF0;

bool displayOff = false;
HPOWERNOTIFY displayNotification = nullptr;
UnregisterFunction unregisterNotification = nullptr;

template <typename Function>
Function FindUser32Function(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(findPowerFunction(user32, name)));
}

void SetDisplayOff(bool off) {
    // What the window shows after the display was off is not relied on: the first frame
    // after it is drawn whole.
    if (displayOff && !off) RedrawAllViewsNext();
    displayOff = off;
}

}  // namespace

void WatchDisplayPower(HWND window) {
    displayOff = false;
    const auto registerNotification = FindUser32Function<RegisterFunction>("RegisterPowerSettingNotification");
    unregisterNotification = FindUser32Function<UnregisterFunction>("UnregisterPowerSettingNotification");
    // Without the pair the display counts as on for the whole run.
    if (registerNotification == nullptr || unregisterNotification == nullptr) return;
    displayNotification =
        registerNotification(window, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void StopWatchingDisplayPower() {
    if (displayNotification != nullptr && unregisterNotification != nullptr) {
        unregisterNotification(displayNotification);
    }
    displayNotification = nullptr;
    unregisterNotification = nullptr;
}

bool DisplayIsOff() {
    return displayOff;
}

void NoteDisplayPowerBroadcast(WPARAM event, LPARAM data) {
    if (event != PBT_POWERSETTINGCHANGE || data == 0) return;
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(data);
    if (!IsEqualGUID(setting->PowerSetting, GUID_CONSOLE_DISPLAY_STATE)) return;
    if (setting->DataLength < sizeof(DWORD)) return;
    DWORD state = 0;
    std::memcpy(&state, setting->Data, sizeof state);
    // On (1) and dimmed (2) both show what is drawn.
    SetDisplayOff(state == displayStateOff);
}

void NoteDisplaySysCommand(WPARAM command, LPARAM value) {
    if ((command & systemCommandMask) != SC_MONITORPOWER) return;
    SetDisplayOff(value == monitorPowerOff);
}

void NoteDisplayInput(UINT message) {
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (input && displayOff) SetDisplayOff(false);
}
