// The preview: class "MNahled", a child of the window whose handle the command line gives; it
// follows that window's size and ends when it goes.
#include "app/preview_window.h"

#include <cstdlib>

#include "app/display_power.h"
#include "app/frame_timer.h"
#include "app/views.h"
#include "render/display_scale.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "settings/settings_store.h"
#include "sim/modes.h"
#include "sim/run.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

constexpr wchar_t previewClassName[] = L"MNahled";
constexpr wchar_t previewCaption[] = L"Spořič";

// Word 0 is the program, word 1 the mode, word 2 the parent's decimal handle.
constexpr int parentWord = 2;

// Sizes here are logical: the host's client area at its monitor's scale, as a program unaware
// of DPI sees it.
bool IsLargePreview(LONG width, LONG height) {
    return !sim::IsSmallPreview(width, height);
}

// The window's own steps of the world's start-up; the context is the window.
void LoadPreviewSettings(sim::World& w, HWND& window) {
    LoadSettings(w, window, LoadForm::Preview);
}

// A large preview is a full-screen world in a window: all the stored settings.
void LoadLargePreviewSettings(sim::World& w, HWND& window) {
    LoadSettings(w, window, LoadForm::FullScreen);
}

std::uint32_t ReadPreviewSeed(HWND&) {
    return GetTickCount();
}

void StartPreviewTimer(sim::World&, HWND& window) {
    SetTimer(window, frameTimerId, frameTimerPeriod, nullptr);
}

// The world for a client area of the given logical size, started afresh.
void StartPreviewWorldFor(HWND window, LONG width, LONG height) {
    sim::World& w = MainView().world;
    // Every bubble parked again: a small world after a large one must not take over its bubbles.
    sim::InitWorld(w, width, height);
    if (IsLargePreview(width, height)) {
        sim::StartFullScreenWorld(
            w, sim::StartSteps<HWND>{LoadLargePreviewSettings, ReadPreviewSeed, StartPreviewTimer, window});
    } else {
        sim::StartPreviewWorld(
            w, sim::StartSteps<HWND>{LoadPreviewSettings, ReadPreviewSeed, StartPreviewTimer, window});
    }
}

// Whether the world has the area a client area of this size gets: the fixed small one, or
// the area itself.
bool SameWorldArea(const sim::World& w, LONG width, LONG height) {
    if (!IsLargePreview(width, height)) return w.captionOn == 1;
    return w.captionOn == 0 && w.screenWidth == width && w.screenHeight == height;
}

void OnPreviewCreate(HWND window) {
    ResetViews();
    View& main = MainView();
    main.window = window;
    main.surface.dpi = WindowDpi(window);
    // The surface exists before the settings load: a box shown by the load runs a modal loop
    // that already delivers ticks, and those draw. Worlds started afresh later keep it.
    OpenSurface(main.surface, window);
    RECT client{};
    GetClientRect(window, &client);
    StartPreviewWorldFor(window, ToLogical(client.right, main.surface.dpi), ToLogical(client.bottom, main.surface.dpi));
}

// A world whose logical area no longer fits the window's client area starts again.
void FollowWorldArea(HWND window, LONG width, LONG height) {
    View& main = MainView();
    const LONG logicalWidth = ToLogical(width, main.surface.dpi);
    const LONG logicalHeight = ToLogical(height, main.surface.dpi);
    if (!SameWorldArea(main.world, logicalWidth, logicalHeight)) {
        StartPreviewWorldFor(window, logicalWidth, logicalHeight);
        RedrawWholeFrameNext(main.surface);
    }
}

// The host moved to a monitor of another scale, or its monitor was scaled anew.
void OnPreviewDpiChange(HWND window) {
    View& main = MainView();
    main.surface.dpi = WindowDpi(window);
    RedrawWholeFrameNext(main.surface);
    RECT own{};
    GetClientRect(window, &own);
    FollowWorldArea(window, own.right, own.bottom);
}

// The host's window is gone (closed, or its process ended without closing it): a window of
// another process that is destroyed takes no child of ours with it, so the preview ends itself.
// Otherwise the window takes the host's client area, and a world whose area changed starts again.
bool FollowHost(HWND window) {
    const HWND host = GetParent(window);
    if (!IsWindow(host)) {
        DestroyWindow(window);
        return false;
    }
    RECT area{}, own{};
    GetClientRect(host, &area);
    GetClientRect(window, &own);
    if (area.right == own.right && area.bottom == own.bottom) return true;
    SetWindowPos(window, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    FollowWorldArea(window, area.right, area.bottom);
    return true;
}

void OnPreviewTick(HWND window) {
    if (!FollowHost(window)) return;
    View& main = MainView();
    sim::StepWorld(main.world);
    // The world goes on while the display is off; only the drawing waits.
    if (!DisplayIsOff()) RenderFrame(main.surface, main.world);
}

void OnPreviewPaint(HWND window) {
    // A window that was covered gets its last frame back at once, not at the next tick.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    CopyShownFrame(MainView().surface, paint.hdc, paint.rcPaint);
    EndPaint(window, &paint);
}

// The host's window, watched from before the preview's window is made until the preview ends.
HWND previewHost = nullptr;
// Whether the watch saw the host go: the preview then ends as one whose window was destroyed.
bool previewHostLost = false;

// A thread timer with a procedure of its own, so that every message loop of this thread runs
// it: the "Registr" box that the settings load shows inside the window's creation has its own
// modal loop, and a host killed meanwhile takes the window along unannounced (no WM_DESTROY
// under Wine). The quit message ends that box's loop, which destroys the box and posts the
// quit message again for the preview's own loop. Outside the box the timer keeps that loop
// waking, which ends the preview as well when it finds the window gone.
void CALLBACK WatchPreviewHost(HWND, UINT, UINT_PTR, DWORD) {
    if (IsWindow(previewHost)) return;
    previewHostLost = true;
    PostQuitMessage(0);
}

void OnPreviewDestroy(HWND window) {
    KillTimer(window, frameTimerId);
    CloseSurface(MainView().surface);
    PostQuitMessage(0);
}

}  // namespace

HWND GetPreviewParent() {
    // The start-up code's wide argument vector, split by the same rules as the ANSI one.
    if (__argc <= parentWord || __wargv == nullptr) return nullptr;
    // atol's rules: "12ab" is 12, text without digits is 0, which is no window.
    const HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtol(__wargv[parentWord])));
    return IsWindow(parent) ? parent : nullptr;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Input over the preview stops nothing and toggles nothing; it only wakes the drawing of a
    // display that was off.
    NoteDisplayInput(message);
    switch (message) {
    case WM_CREATE:
        OnPreviewCreate(window);
        break;
    case WM_TIMER:
        OnPreviewTick(window);
        break;
    case WM_PAINT:
        OnPreviewPaint(window);
        break;
    case WM_DESTROY:
        OnPreviewDestroy(window);
        break;
    case WM_DPICHANGED_AFTERPARENT:
        OnPreviewDpiChange(window);
        break;
    case WM_POWERBROADCAST:
        NoteDisplayPowerBroadcast(wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        NoteDisplaySysCommand(wParam, lParam);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int RunPreview() {
    const HWND parent = GetPreviewParent();
    if (!IsWindow(parent)) return 0;
    RECT parentClient;
    GetClientRect(parent, &parentClient);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PreviewWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = previewClassName;
    if (RegisterClassExW(&windowClass) == 0) return 0;

    // The host is watched before the window is made: its creation may already show a box.
    previewHost = parent;
    previewHostLost = false;
    const UINT_PTR watchTimer = SetTimer(nullptr, 0, frameTimerPeriod, WatchPreviewHost);
    // The window takes the parent's whole client area; frames cover only its top-left 150 x 110.
    mainWindow = CreateWindowExW(WS_EX_TOPMOST, previewClassName, previewCaption,
                                 WS_CHILD | WS_VISIBLE, 0, 0, parentClient.right,
                                 parentClient.bottom, parent, nullptr, instanceHandle, nullptr);
    if (mainWindow == nullptr) {
        // A host lost during the creation took the window with it: the preview ran and ended.
        KillTimer(nullptr, watchTimer);
        return previewHostLost ? 1 : 0;
    }

    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
    WatchDisplayPower(mainWindow);
    // A window found gone (a killed host took it along) ends the preview as its destruction
    // would have: through the quit message, so that none is left queued.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) != 0) {
        if (!IsWindow(mainWindow)) PostQuitMessage(0);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, watchTimer);
    StopWatchingDisplayPower();
    return 1;
}
