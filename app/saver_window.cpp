// The full-screen window: class "ScreenSaver", its creation steps, the tick, and the painting;
// everything else goes to the saver's rules.
#include "app/saver_window.h"

#include "app/display_power.h"
#include "app/frame_timer.h"
#include "app/monitor_layout.h"
#include "app/monitor_windows.h"
#include "app/process_start.h"
#include "app/views.h"
#include "render/display_scale.h"
#include "render/shell_handles.h"
#include "res/resource.h"
#include "settings/settings_store.h"
#include "sim/modes.h"
#include "sim/run.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

constexpr wchar_t saverClassName[] = L"ScreenSaver";
constexpr wchar_t saverCaption[] = L"Froth-Flotter";

// The monitors as the run found them.
MonitorLayout monitorLayout;

// The window's own steps of the main world's start-up.
void LoadSaverSettings(sim::World& w, SaverStart& start) {
    LoadSettings(w, start.window, LoadForm::FullScreen);
    // The spanning mode's world is the size of all monitors, known before the world starts.
    FitMainViewToMode(start.main, start.layout);
}

// The clock seeds the run, at its start and after a display change alike; the main view keeps
// the seed, from which the other monitors' worlds take theirs.
template <typename Start>
std::uint32_t ReadSaverSeed(Start& start) {
    start.main.seed = GetTickCount();
    return start.main.seed;
}

void StartSaverTimer(sim::World& w, SaverStart& start) {
    SetTimer(start.window, frameTimerId, frameTimerPeriod, nullptr);
    // A second reading, taken after the timer is set.
    w.startTick = GetTickCount();
}

void OnSaverCreate(HWND window) {
    StartSaverRules();
    ResetViews();
    View& main = MainView();
    main.window = window;
    // The world is the primary monitor as a program unaware of DPI sees it: in logical pixels.
    main.surface.dpi = WindowDpi(window);
    main.world.screenWidth = ToLogical(main.world.screenWidth, main.surface.dpi);
    main.world.screenHeight = ToLogical(main.world.screenHeight, main.surface.dpi);
    ReadMonitorLayout(monitorLayout);
    SaverStart start{window, main, monitorLayout};
    StartMainWorld(start);
    OpenSurface(main.surface, window);
    GetCursorPos(&startCursor);
    // Nothing is drawn here: the first frame comes with the first tick.
}

void OnSaverTick() {
    const DWORD now = GetTickCount();
    for (int i = 0; i < viewCount; ++i) {
        View& view = views[i];
        if (!StepsWorld(view)) continue;
        sim::UpdateElapsedMinutes(view.world, now);
        sim::StepWorld(view.world);
    }
    // The worlds go on while the display is off; only the drawing waits. The main window
    // draws first: a mirror copies what it has just drawn.
    if (DisplayIsOff()) return;
    for (int i = 0; i < viewCount; ++i) {
        DrawView(views[i]);
    }
}

// A new world for the main window after the monitors changed: the settings, the flags and
// the clock of the run go on; the bubbles enter afresh.
struct RunRestart {
    const sim::World& before;
    View& main;
    const MonitorLayout& layout;
};

void KeepSaverSettings(sim::World& w, RunRestart& restart) {
    sim::KeepRunSettings(w, restart.before);
    FitMainViewToMode(restart.main, restart.layout);
}

void KeepSaverClock(sim::World& w, RunRestart& restart) {
    sim::KeepRunClock(w, restart.before);
}

// The monitors were added, removed, resized, arranged anew or scaled anew: the main window
// lies on the primary again, its world starts afresh if its logical area changed, and the
// other monitors follow. The pointer's start position stays.
void OnSaverDisplayChange(HWND window) {
    ReadMonitorLayout(monitorLayout);
    View& main = MainView();
    const RECT& primary = monitorLayout.monitors[0].area;
    const LONG width = primary.right - primary.left;
    const LONG height = primary.bottom - primary.top;
    SetWindowPos(window, HWND_TOPMOST, primary.left, primary.top, width, height, SWP_NOACTIVATE);

    const bool spanning = ModeOf(main.world) == MonitorMode::Spanning;
    const RECT& area = spanning ? monitorLayout.bounds : primary;
    const std::int32_t dpi = main.surface.dpi;
    if (main.world.screenWidth != ToLogical(area.right - area.left, dpi) ||
        main.world.screenHeight != ToLogical(area.bottom - area.top, dpi)) {
        static sim::World before;  // static: a world is too big to copy onto the stack lightly
        before = main.world;
        sim::InitWorld(main.world, ToLogical(width, dpi), ToLogical(height, dpi));
        RunRestart restart{before, main, monitorLayout};
        const sim::StartSteps<RunRestart> steps{KeepSaverSettings, ReadSaverSeed, KeepSaverClock, restart};
        sim::StartFullScreenWorld(main.world, steps);
    } else {
        FitMainViewToMode(main, monitorLayout);
    }
    FollowMonitorLayout(monitorLayout, main.seed);
}

// The window's monitor took another scale (or the window another monitor): the window takes
// the rectangle the system suggests, and then follows the monitors as after a display change,
// where its world starts afresh if its logical area changed.
void OnSaverDpiChange(HWND window, WPARAM dpis, LPARAM suggested) {
    MainView().surface.dpi = LOWORD(dpis);
    const RECT& r = *reinterpret_cast<const RECT*>(suggested);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    OnSaverDisplayChange(window);
}

void OnSaverPaint(HWND window) {
    // A window that was covered gets its last frame back at once, not at the next tick.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    PaintView(MainView(), paint.hdc, paint.rcPaint);
    EndPaint(window, &paint);
}

void OnSaverDestroy() {
    StopSaver();
}

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnSaverCreate(window);
        break;
    case WM_TIMER:
        OnSaverTick();
        break;
    case WM_PAINT:
        OnSaverPaint(window);
        return 0;
    case WM_DISPLAYCHANGE:
        OnSaverDisplayChange(window);
        break;
    case WM_DPICHANGED:
        OnSaverDpiChange(window, wParam, lParam);
        return 0;
    case WM_DESTROY:
        OnSaverDestroy();
        return 0;
    case WM_POWERBROADCAST:
        NoteDisplayPowerBroadcast(wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        // Noted only: the default handling still carries the command out.
        NoteDisplaySysCommand(wParam, lParam);
        break;
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}

void StartMainWorld(SaverStart& start) {
    sim::StartFullScreenWorld(start.main.world,
                              sim::StartSteps<SaverStart>{LoadSaverSettings, ReadSaverSeed, StartSaverTimer, start});
}

std::uint32_t RunSeed() {
    return MainView().seed;
}

int CreateSaverWindow() {
    const sim::World& w = MainView().world;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;  // no CS_DBLCLKS: a double click is two clicks
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.hIcon = LoadIconW(instanceHandle, MAKEINTRESOURCEW(IDI_PLOVATKY));
    windowClass.hIconSm = LoadIconW(instanceHandle, MAKEINTRESOURCEW(IDI_PLOVATKY));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = backgroundBrush;
    windowClass.lpszClassName = saverClassName;
    if (RegisterClassExW(&windowClass) == 0) return 0;

    // The creation steps run inside this call, before mainWindow is set. The window covers
    // the primary screen at the size the world had before its settings were loaded.
    mainWindow = CreateWindowExW(WS_EX_TOPMOST, saverClassName, saverCaption, WS_POPUP, 0, 0,
                                 w.screenWidth, w.screenHeight, nullptr, nullptr, instanceHandle,
                                 nullptr);
    if (mainWindow == nullptr) return 0;

    ShowCursor(FALSE);
    // No UpdateWindow: the class brush paints the window black until the first tick.
    ShowWindow(mainWindow, SW_SHOW);
    // After the main window is shown and has the focus; with one monitor this makes nothing.
    CreateMonitorWindows(monitorLayout, MainView().seed);
    return 1;
}

int RunSaver() {
    if (CreateSaverWindow() == 0) return -1;
    WatchDisplayPower(mainWindow);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    StopWatchingDisplayPower();
    return 1;
}
