// The stop rules and the button rules of a full-screen run, for all its windows at once.
#include "app/saver_rules.h"

#include "app/display_power.h"
#include "app/frame_timer.h"
#include "app/key_presses.h"
#include "app/views.h"
#include "render/display_scale.h"
#include "render/shell_handles.h"
#include "res/resource.h"
#include "settings/info_dialog.h"
#include "sim/wrap.h"

POINT startCursor = {0, 0};

namespace {

// Sideways distance from the start position at which the pointer ends the run, in logical pixels.
constexpr std::int32_t stopDistance = 5;

// Bit 30 of a key message: the key was already down before this message.
constexpr LPARAM keyWasDown = 1 << 30;

// Set by the first StopSaver of a run: a burst of stop events must not release anything twice.
bool saverStopping = false;

bool IsBlack(const View* view) {
    return view != nullptr && view->kind == ViewKind::Black;
}

// The main window or one not in the table yet (it is being made).
bool IsMain(const View* view) {
    return view == nullptr || view == &MainView();
}

sim::World& MainWorld() {
    return MainView().world;
}

void OnKeyDown(WPARAM key, LPARAM flags) {
    // Only the press itself counts, whether it comes plain or with Alt held (as a system key).
    // A key pressed in the info dialog and held repeats here once the dialog has closed;
    // those repeats are not a press of ours.
    if ((flags & keyWasDown) == 0) NoteKeyPress(key);
}

void OnKeyUp(WPARAM key) {
    // Only a key pressed over our windows ends the run: Escape pressed in the info dialog
    // closes it, and its release, which then arrives here, must leave the saver running.
    // Enter's release never ends it, since Enter closes that dialog too. Every release, Enter's
    // included, clears its key's record.
    const bool pressedHere = TakeKeyPress(key);
    if (pressedHere && key != VK_RETURN) StopSaver();
}

void OnSysKeyUp(WPARAM key) {
    // A key let go while Alt is held, or Alt alone: ends nothing, but the press is over.
    TakeKeyPress(key);
}

void OnMouseMove(HWND window, const View* view, LPARAM position) {
    // The rule is kept in screen coordinates: only the main window lies at the origin. The
    // distance is measured at the scale of the monitor the pointer is over.
    POINT where = {static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
    ClientToScreen(window, &where);
    StopIfPointerMovedAway(where.x, (view != nullptr ? *view : MainView()).surface.dpi);
}

void OnKillFocus() {
    // The info dialog takes the focus on purpose.
    if (MainWorld().infoOpen == 0) StopSaver();
}

void OnLButtonUp() {
    sim::World& w = MainWorld();
    w.testOverlayOn = w.testOverlayOn == 0 ? 1 : 0;
}

void OnRButtonUp() {
    View& main = MainView();
    sim::World& w = MainWorld();
    w.infoOpen = 1;
    // Centred on the main window, whatever the world it shows spans, in the window's pixels.
    const std::int32_t dpi = main.surface.dpi;
    InfoDialogSubject subject{&w, ToPhysical(ViewWidth(main.surface, w), dpi),
                              ToPhysical(ViewHeight(main.surface, w), dpi), dpi};
    // No owner: the saver's windows stay enabled and the timer keeps the animation going.
    DialogBoxParamW(instanceHandle, MAKEINTRESOURCEW(IDD_INFO), nullptr, InfoDialogProc,
                    reinterpret_cast<LPARAM>(&subject));
}

}  // namespace

void StartSaverRules() {
    saverStopping = false;
    ForgetKeyPresses();
}

void StopSaver() {
    if (saverStopping) return;
    saverStopping = true;
    KillTimer(mainWindow, frameTimerId);
    CloseAllSurfaces();
    // The windows are not destroyed: they go with the process.
    PostQuitMessage(0);
}

void StopIfPointerMovedAway(std::int32_t screenX, std::int32_t dpi) {
    const std::int64_t distance = sim::WrapAbs(sim::WrapSub(screenX, startCursor.x));
    if (distance * baseDpi >= std::int64_t{stopDistance} * dpi) StopSaver();
}

LRESULT CALLBACK SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const View* view = FindView(window);
    NoteDisplayInput(message);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(wParam, lParam);
        break;
    case WM_KEYUP:
        OnKeyUp(wParam);
        break;
    case WM_SYSKEYUP:
        OnSysKeyUp(wParam);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(window, view, lParam);
        if (!IsMain(view)) return 0;
        break;
    case WM_KILLFOCUS:
        OnKillFocus();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (IsBlack(view)) {
            StopSaver();
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (!IsBlack(view)) OnLButtonUp();
        break;
    case WM_RBUTTONUP:
        if (!IsBlack(view)) OnRButtonUp();
        break;
    case WM_MOUSEACTIVATE:
        // A click on another monitor must not activate: the main window would lose the focus
        // and end the run for the wrong reason, and key releases must keep going to it.
        if (!IsMain(view)) return MA_NOACTIVATE;
        break;
    case WM_SETCURSOR:
        // The other monitors' windows have no class cursor: the pointer stays hidden over
        // them whatever the display count is.
        if (!IsMain(view)) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
