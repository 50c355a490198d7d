// The full-screen window: class "ScreenSaver", its creation steps, the tick, and the stop rules.
#include "app/saver_window.h"

#include "app/blackout_windows.h"
#include "app/display_power.h"
#include "app/frame_timer.h"
#include "app/key_presses.h"
#include "app/process_start.h"
#include "app/window_surfaces.h"
#include "render/render_frame.h"
#include "render/surfaces.h"
#include "res/resource.h"
#include "settings/info_dialog.h"
#include "settings/settings_store.h"
#include "sim/modes.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim/wrap.h"

POINT startCursor = {0, 0};

namespace {

constexpr char saverClassName[] = "ScreenSaver";
constexpr char saverCaption[] = "Froth-Flotter";

// Sideways distance from the start position at which the pointer ends the run.
constexpr std::int32_t stopDistance = 5;
constexpr DWORD msPerMinute = 60000;

// Set by the first StopSaver of a run: a burst of stop events must not delete memoryDC twice.
bool saverStopping = false;

// The window's own steps of the world's start-up; the context is the window.
void LoadSaverSettings(sim::World&, void* window) {
    LoadSettings(static_cast<HWND>(window), LoadForm::FullScreen);
}

std::uint32_t ReadSaverSeed(void*) {
    return GetTickCount();
}

void StartSaverTimer(sim::World& w, void* window) {
    SetTimer(static_cast<HWND>(window), frameTimerId, frameTimerPeriod, nullptr);
    // A second reading, taken after the timer is set.
    w.startTick = GetTickCount();
}

void OnSaverCreate(HWND window) {
    saverStopping = false;
    ForgetKeyPresses();
    sim::StartFullScreenWorld(sim::world, {LoadSaverSettings, ReadSaverSeed, StartSaverTimer, window});
    OpenWindowSurfaces(window);
    GetCursorPos(&startCursor);
    // Nothing is drawn here: the first frame comes with the first tick.
}

void OnSaverTick() {
    sim::World& w = sim::world;
    // Unsigned, so the minutes stay right across the wrap of the tick count.
    w.elapsedMinutes = (GetTickCount() - w.startTick) / msPerMinute;
    sim::StepWorld(w);
    // The world goes on while the display is off; only the drawing waits.
    if (!DisplayIsOff()) RenderFrame();
}

// Bit 30 of a key message: the key was already down before this message.
constexpr LPARAM keyWasDown = 1 << 30;

void OnSaverKeyDown(WPARAM key, LPARAM flags) {
    // Only the press itself counts. A key pressed in the info dialog and held repeats here
    // once the dialog has closed; those repeats are not a press of this window.
    if ((flags & keyWasDown) == 0) NoteKeyPress(key);
}

void OnSaverKeyUp(WPARAM key) {
    // Only a key pressed over this window ends the run: Escape pressed in the info dialog
    // closes it, and its release, which then arrives here, must leave the saver running.
    // Enter's release never ends it, since Enter closes that dialog too. Every release, Enter's
    // included, clears its key's record.
    const bool pressedHere = TakeKeyPress(key);
    if (pressedHere && key != VK_RETURN) StopSaver();
}

void OnSaverMouseMove(LPARAM position) {
    // The window lies at the screen's origin, so client x is screen x.
    StopIfPointerMovedAway(static_cast<SHORT>(LOWORD(position)));
}

void OnSaverKillFocus() {
    // The info dialog takes the focus on purpose.
    if (sim::world.infoOpen == 0) StopSaver();
}

void OnSaverLButtonUp() {
    sim::world.testOverlayOn = sim::world.testOverlayOn == 0 ? 1 : 0;
}

void OnSaverRButtonUp() {
    sim::world.infoOpen = 1;
    // No owner: the saver window stays enabled and its timer keeps the animation going.
    DialogBoxParamA(instanceHandle, MAKEINTRESOURCEA(IDD_INFO), nullptr, InfoDialogProc, 0);
}

void OnSaverPaint(HWND window) {
    // A window that was covered gets its last frame back at once, not at the next tick.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    CopyShownFrame(paint.hdc, paint.rcPaint);
    EndPaint(window, &paint);
}

void OnSaverDestroy() {
    StopSaver();
}

}  // namespace

void StopSaver() {
    if (saverStopping) return;
    saverStopping = true;
    KillTimer(mainWindow, frameTimerId);
    ReleaseWindowSurfaces();
    // The window is not destroyed: it goes with the process.
    PostQuitMessage(0);
}

void StopIfPointerMovedAway(std::int32_t screenX) {
    if (sim::WrapAbs(sim::WrapSub(screenX, startCursor.x)) >= stopDistance) StopSaver();
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnSaverCreate(window);
        break;
    case WM_TIMER:
        OnSaverTick();
        break;
    case WM_KEYDOWN:
        OnSaverKeyDown(wParam, lParam);
        break;
    case WM_KEYUP:
        OnSaverKeyUp(wParam);
        break;
    case WM_MOUSEMOVE:
        OnSaverMouseMove(lParam);
        break;
    case WM_KILLFOCUS:
        OnSaverKillFocus();
        break;
    case WM_LBUTTONUP:
        OnSaverLButtonUp();
        break;
    case WM_RBUTTONUP:
        OnSaverRButtonUp();
        break;
    case WM_PAINT:
        OnSaverPaint(window);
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
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateSaverWindow() {
    const sim::World& w = sim::world;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;  // no CS_DBLCLKS: a double click is two clicks
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.hIcon = LoadIconA(instanceHandle, MAKEINTRESOURCEA(IDI_PLOVATKY));
    windowClass.hIconSm = LoadIconA(instanceHandle, MAKEINTRESOURCEA(IDI_PLOVATKY));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = backgroundBrush;
    windowClass.lpszClassName = saverClassName;
    if (RegisterClassExA(&windowClass) == 0) return 0;

    // The creation steps run inside this call, before mainWindow is set.
    mainWindow = CreateWindowExA(WS_EX_TOPMOST, saverClassName, saverCaption, WS_POPUP, 0, 0,
                                 w.screenWidth, w.screenHeight, nullptr, nullptr, instanceHandle,
                                 nullptr);
    if (mainWindow == nullptr) return 0;

    ShowCursor(FALSE);
    // No UpdateWindow: the class brush paints the window black until the first tick.
    ShowWindow(mainWindow, SW_SHOW);
    // After the bubble window is shown and has the focus; with one monitor this makes nothing.
    CreateBlackoutWindows();
    return 1;
}

int RunSaver() {
    if (CreateSaverWindow() == 0) return -1;
    WatchDisplayPower(mainWindow);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    StopWatchingDisplayPower();
    return 1;
}
