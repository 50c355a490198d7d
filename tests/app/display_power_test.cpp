// The display switched off and on again, in both run modes: the world keeps stepping while no
// frame reaches the window, frames come back at the next tick, and the registration for the
// notifications is released when the run ends (or never made where the system lacks it).
#include "app/display_power.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/preview_window.h"
#include "app/saver_window.h"
#include "app/views.h"
#include "app_test_support.h"
#include "pixel_readback.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

using app_test::DispatchPending;
using app_test::RegisterTestClass;

constexpr COLORREF sentinelColour = RGB(0x1F, 0x3F, 0x7F);
// The top-left corner where the bubbles enter and the preview's whole world lie.
constexpr int watchedWidth = 150;
constexpr int watchedHeight = 110;

// A WM_POWERBROADCAST for one power setting with a DWORD of data.
struct SettingChange {
    POWERBROADCAST_SETTING header;
    BYTE rest[sizeof(DWORD)];
};

SettingChange Setting(const GUID& setting, DWORD value) {
    SettingChange change{};
    change.header.PowerSetting = setting;
    change.header.DataLength = sizeof value;
    std::memcpy(change.header.Data, &value, sizeof value);
    return change;
}

// One notification as the system sends it; the data lives in the case that sends it.
struct Notification {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM value;  // lParam, or the setting's DWORD
    bool withSetting;  // the data is a POWERBROADCAST_SETTING for setting
    GUID setting;
};

constexpr GUID otherSetting = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

Notification ConsoleState(DWORD state) {
    return {"console display state", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, static_cast<LPARAM>(state), true,
            GUID_CONSOLE_DISPLAY_STATE};
}
Notification MonitorPower(LPARAM value) {
    return {"SC_MONITORPOWER", WM_SYSCOMMAND, SC_MONITORPOWER, value, false, {}};
}

void Deliver(HWND window, const Notification& n) {
    if (n.withSetting) {
        SettingChange change = Setting(n.setting, static_cast<DWORD>(n.value));
        SendMessageA(window, n.message, n.wParam, reinterpret_cast<LPARAM>(&change));
    } else {
        SendMessageA(window, n.message, n.wParam, n.value);
    }
}

// The window's top-left corner as COLORREFs, row by row.
std::vector<COLORREF> Capture() {
    std::vector<COLORREF> pixels = testsupport::ReadColours(MainView().surface.windowDC, watchedWidth, watchedHeight);
    if (pixels.empty()) ADD_FAILURE() << "cannot make the read-back bitmap";
    return pixels;
}

int CountColour(const std::vector<COLORREF>& pixels, COLORREF colour) {
    int n = 0;
    for (COLORREF c : pixels) n += c == colour ? 1 : 0;
    return n;
}

void PaintSentinel() {
    HBRUSH brush = CreateSolidBrush(sentinelColour);
    RECT all{0, 0, watchedWidth, watchedHeight};
    FillRect(MainView().surface.windowDC, &all, brush);
    DeleteObject(brush);
    GdiFlush();
}

struct Mode {
    const char* name;
    WNDPROC procedure;
    const char* className;
    bool inHost;  // a child of a host window, as the preview always is
};

const Mode modes[] = {
    {"full screen", SaverWindowProc, "DisplayPowerSaverUnderTest", false},
    {"preview", PreviewWindowProc, "DisplayPowerPreviewUnderTest", true},
};

// The preview's host: as small as a settings page's picture, so that the preview keeps its
// small world.
constexpr int hostWidth = 200;
constexpr int hostHeight = 160;

// The mode's real window procedure in a visible window at the origin, as mainWindow: a
// topmost popup of the screen's size, or a child filling a topmost host popup.
HWND CreateModeWindow(const Mode& mode) {
    RegisterTestClass(mode.className, mode.procedure);
    HWND window = nullptr;
    if (mode.inHost) {
        RegisterTestClass("DisplayPowerPreviewHost", DefWindowProcA);
        const HWND host = CreateWindowExA(WS_EX_TOPMOST, "DisplayPowerPreviewHost", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                          hostWidth, hostHeight, nullptr, nullptr, instanceHandle, nullptr);
        window = CreateWindowExA(0, mode.className, "", WS_CHILD | WS_VISIBLE, 0, 0, hostWidth, hostHeight, host,
                                 nullptr, instanceHandle, nullptr);
    } else {
        window = CreateWindowExA(WS_EX_TOPMOST, mode.className, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 MainView().world.screenWidth, MainView().world.screenHeight, nullptr, nullptr,
                                 instanceHandle, nullptr);
    }
    mainWindow = window;
    return window;
}

// The window and its host, if it has one.
void DestroyModeWindow(HWND window) {
    const HWND host = GetParent(window);
    DestroyWindow(window);
    if (host != nullptr) DestroyWindow(host);
}

struct OffOnCase {
    const char* name;
    Notification off;
    Notification on;
};

TEST(DisplayPower, WhileTheDisplayIsOffTheWorldStepsButNothingIsDrawn) {
    const OffOnCase cases[] = {
        {"console display off, then on", ConsoleState(0), ConsoleState(1)},
        {"console display off, then dimmed", ConsoleState(0), ConsoleState(2)},
        {"monitor power off, then on", MonitorPower(2), MonitorPower(-1)},
        {"monitor power off, then console display on", MonitorPower(2), ConsoleState(1)},
    };
    app_test::DeleteSettingsKey();
    for (const Mode& mode : modes) {
        for (const OffOnCase& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ": " + c.name);
            app_test::ResetProcessState();
            const HWND window = CreateModeWindow(mode);
            ASSERT_NE(window, nullptr);
            WatchDisplayPower(window);
            DispatchPending();

            SendMessageA(window, WM_TIMER, 1, 0);
            PaintSentinel();
            SendMessageA(window, WM_TIMER, 1, 0);
            // Only what changed reaches the window: the moving bubbles at least.
            EXPECT_LT(CountColour(Capture(), sentinelColour), watchedWidth * watchedHeight)
                << "a frame is drawn while the display is on";

            Deliver(window, c.off);
            EXPECT_TRUE(DisplayIsOff());
            PaintSentinel();
            const std::int32_t ticksBefore = MainView().world.colourTicks;
            for (int i = 0; i < 5; ++i) SendMessageA(window, WM_TIMER, 1, 0);
            EXPECT_EQ(MainView().world.colourTicks, ticksBefore + 5) << "the world steps on";
            EXPECT_EQ(CountColour(Capture(), sentinelColour), watchedWidth * watchedHeight)
                << "the window's pixels changed while the display was off";

            Deliver(window, c.on);
            EXPECT_FALSE(DisplayIsOff());
            EXPECT_EQ(CountColour(Capture(), sentinelColour), watchedWidth * watchedHeight)
                << "nothing is drawn before the next tick";
            SendMessageA(window, WM_TIMER, 1, 0);
            EXPECT_EQ(MainView().world.colourTicks, ticksBefore + 6);
            EXPECT_EQ(CountColour(Capture(), sentinelColour), 0)
                << "frames came back at the next tick, the first one whole";

            StopWatchingDisplayPower();
            DestroyModeWindow(window);
            DispatchPending();
        }
    }
}

TEST(DisplayPower, OtherNotificationsLeaveTheDisplayOn) {
    const Notification others[] = {
        {"another power setting at 0", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 0, true, otherSetting},
        {"resume from sleep", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, false, {}},
        {"monitor in low power", WM_SYSCOMMAND, SC_MONITORPOWER, 1, false, {}},
        {"another system command", WM_SYSCOMMAND, SC_KEYMENU, 0, false, {}},
    };
    app_test::DeleteSettingsKey();
    for (const Mode& mode : modes) {
        app_test::ResetProcessState();
        const HWND window = CreateModeWindow(mode);
        ASSERT_NE(window, nullptr);
        WatchDisplayPower(window);
        DispatchPending();
        for (const Notification& n : others) {
            SCOPED_TRACE(std::string(mode.name) + ": " + n.what);
            Deliver(window, n);
            EXPECT_FALSE(DisplayIsOff());
            PaintSentinel();
            SendMessageA(window, WM_TIMER, 1, 0);
            // Only what changed reaches the window: the moving bubbles at least.
            EXPECT_LT(CountColour(Capture(), sentinelColour), watchedWidth * watchedHeight) << "no frame drawn";
        }
        StopWatchingDisplayPower();
        DestroyModeWindow(window);
        DispatchPending();
    }
}

// The registration calls, recorded around the real functions.
struct PowerCall {
    std::string what;
    HANDLE recipient;
    GUID setting;
    DWORD flags;
    HPOWERNOTIFY handle;
    bool loopRunning;  // made while the run's window still ran its loop
};

std::vector<PowerCall> powerCalls;
bool loopRunning = false;
bool missingFunctions = false;

HPOWERNOTIFY WINAPI RecordRegister(HANDLE recipient, LPCGUID setting, DWORD flags) {
    using Real = HPOWERNOTIFY(WINAPI*)(HANDLE, LPCGUID, DWORD);
    const auto real = reinterpret_cast<Real>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "RegisterPowerSettingNotification")));
    const HPOWERNOTIFY handle = real(recipient, setting, flags);
    powerCalls.push_back({"register", recipient, *setting, flags, handle, loopRunning});
    return handle;
}

BOOL WINAPI RecordUnregister(HPOWERNOTIFY handle) {
    using Real = BOOL(WINAPI*)(HPOWERNOTIFY);
    const auto real = reinterpret_cast<Real>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "UnregisterPowerSettingNotification")));
    powerCalls.push_back({"unregister", nullptr, {}, 0, handle, loopRunning});
    return real(handle);
}

// Hands out the recording functions, or nothing, as a system without them would.
FARPROC WINAPI FindRecordingFunction(HMODULE module, LPCSTR name) {
    if (GetProcAddress(module, name) == nullptr) {
        ADD_FAILURE() << name << " is not in user32 here";
        return nullptr;
    }
    if (missingFunctions) return nullptr;
    if (std::strcmp(name, "RegisterPowerSettingNotification") == 0) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordRegister));
    }
    if (std::strcmp(name, "UnregisterPowerSettingNotification") == 0) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordUnregister));
    }
    return GetProcAddress(module, name);
}

HWND runWindow = nullptr;
std::int32_t ticksWhileRunning = 0;

// Inside the saver's loop after some ticks: note what ran, then end the run with Escape.
void CALLBACK LookThenStopSaver(HWND, UINT, UINT_PTR timer, DWORD) {
    if (MainView().world.colourTicks < 2) return;
    KillTimer(nullptr, timer);
    runWindow = mainWindow;
    ticksWhileRunning = MainView().world.colourTicks;
    loopRunning = false;  // from here on the run is ending
    // A release ends the run only after the window has seen the key's press.
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(mainWindow, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
}

void CheckRegistrationReleased(HWND window) {
    ASSERT_EQ(powerCalls.size(), 2u);
    const PowerCall& made = powerCalls[0];
    EXPECT_EQ(made.what, "register");
    EXPECT_EQ(made.recipient, window);
    EXPECT_TRUE(IsEqualGUID(made.setting, GUID_CONSOLE_DISPLAY_STATE));
    EXPECT_EQ(made.flags, static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));
    EXPECT_TRUE(made.loopRunning) << "registered before the loop";
    const PowerCall& released = powerCalls[1];
    EXPECT_EQ(released.what, "unregister");
    EXPECT_EQ(released.handle, made.handle);
    EXPECT_FALSE(released.loopRunning) << "released at the end of the run";
}

struct PowerSeamScope {
    explicit PowerSeamScope(bool missing) {
        powerCalls.clear();
        missingFunctions = missing;
        loopRunning = true;
        findPowerFunction = FindRecordingFunction;
    }
    ~PowerSeamScope() { findPowerFunction = GetProcAddress; }
};

TEST(DisplayPowerRegistration, TheSaverRegistersForTheDisplayStateAndReleasesItAtTheEnd) {
    app_test::DeleteSettingsKey();
    app_test::ResetProcessState();
    PowerSeamScope seam(false);
    SetTimer(nullptr, 0, 20, LookThenStopSaver);
    EXPECT_EQ(RunSaver(), 1);
    EXPECT_GE(ticksWhileRunning, 2);
    CheckRegistrationReleased(runWindow);
    DestroyWindow(runWindow);
    DispatchPending();
    ShowCursor(TRUE);
}

TEST(DisplayPowerRegistration, WithoutTheFunctionsTheSaverRunsAndDrawsAsBefore) {
    app_test::DeleteSettingsKey();
    app_test::ResetProcessState();
    PowerSeamScope seam(true);
    SetTimer(nullptr, 0, 20, LookThenStopSaver);
    EXPECT_EQ(RunSaver(), 1);
    EXPECT_GE(ticksWhileRunning, 2) << "the ticks ran";
    EXPECT_TRUE(powerCalls.empty());
    EXPECT_FALSE(DisplayIsOff());
    DestroyWindow(runWindow);
    DispatchPending();
    ShowCursor(TRUE);
}

LRESULT CALLBACK PreviewParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && MainView().world.colourTicks >= 2) {
        KillTimer(window, 1);
        runWindow = mainWindow;
        ticksWhileRunning = MainView().world.colourTicks;
        loopRunning = false;
        DestroyWindow(window);  // takes the preview with it
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DisplayPowerRegistration, ThePreviewRegistersForTheDisplayStateAndReleasesItAtTheEnd) {
    app_test::DeleteSettingsKey();
    app_test::ResetProcessState();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PreviewParentProc;
    windowClass.hInstance = instanceHandle;
    windowClass.lpszClassName = "DisplayPowerPreviewParent";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    const HWND parent = CreateWindowExA(0, windowClass.lpszClassName, "parent", WS_POPUP, 0, 0, 200, 150, nullptr,
                                        nullptr, instanceHandle, nullptr);
    ASSERT_NE(parent, nullptr);
    SetTimer(parent, 1, 20, nullptr);
    const std::string handle = std::to_string(static_cast<long>(reinterpret_cast<INT_PTR>(parent)));
    PowerSeamScope seam(false);
    int result = 0;
    {
        app_test::ArgumentsScope arguments({"plovatky.scr", "/p", handle});
        result = RunPreview();
    }
    EXPECT_EQ(result, 1);
    EXPECT_GE(ticksWhileRunning, 2);
    CheckRegistrationReleased(runWindow);
}

}  // namespace
