// The preview: class "MNahled", a child of the window whose handle the command line gives.
#include "app/preview_window.h"

#include <cstdlib>

#include "app/display_power.h"
#include "app/frame_timer.h"
#include "app/views.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "settings/settings_store.h"
#include "sim/modes.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

constexpr char previewClassName[] = "MNahled";
constexpr char previewCaption[] = "Spořič";

// Word 0 is the program, word 1 the mode, word 2 the parent's decimal handle.
constexpr int parentWord = 2;

// The window's own steps of the world's start-up; the context is the window.
void LoadPreviewSettings(sim::World&, void* window) {
    // The surfaces exist before the settings load: a box shown by the load runs a modal loop
    // that already delivers ticks, and those draw.
    View& main = MainView();
    OpenSurface(main.surface, static_cast<HWND>(window));
    LoadSettings(main.world, static_cast<HWND>(window), LoadForm::Preview);
}

std::uint32_t ReadPreviewSeed(void*) {
    return GetTickCount();
}

void StartPreviewTimer(sim::World&, void* window) {
    SetTimer(static_cast<HWND>(window), frameTimerId, frameTimerPeriod, nullptr);
}

void OnPreviewCreate(HWND window) {
    ResetViews();
    View& main = MainView();
    main.window = window;
    sim::StartPreviewWorld(main.world, {LoadPreviewSettings, ReadPreviewSeed, StartPreviewTimer, window});
}

void OnPreviewTick() {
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

void OnPreviewDestroy(HWND window) {
    KillTimer(window, frameTimerId);
    ReleaseSurface(MainView().surface);
    PostQuitMessage(0);
}

}  // namespace

HWND GetPreviewParent() {
    if (__argc <= parentWord) return nullptr;
    // atol: "12ab" is 12, text without digits is 0, which is no window.
    const HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::atol(__argv[parentWord])));
    return IsWindow(parent) ? parent : nullptr;
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Input has no handler: nothing over the preview stops it or toggles anything.
    switch (message) {
    case WM_CREATE:
        OnPreviewCreate(window);
        break;
    case WM_TIMER:
        OnPreviewTick();
        break;
    case WM_PAINT:
        OnPreviewPaint(window);
        break;
    case WM_DESTROY:
        OnPreviewDestroy(window);
        break;
    case WM_POWERBROADCAST:
        NoteDisplayPowerBroadcast(wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        NoteDisplaySysCommand(wParam, lParam);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunPreview() {
    const HWND parent = GetPreviewParent();
    if (!IsWindow(parent)) return 0;
    RECT parentClient;
    GetClientRect(parent, &parentClient);

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PreviewWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = previewClassName;
    if (RegisterClassExA(&windowClass) == 0) return 0;

    // The window takes the parent's whole client area; frames cover only its top-left 150 x 110.
    mainWindow = CreateWindowExA(WS_EX_TOPMOST, previewClassName, previewCaption,
                                 WS_CHILD | WS_VISIBLE, 0, 0, parentClient.right,
                                 parentClient.bottom, parent, nullptr, instanceHandle, nullptr);
    if (mainWindow == nullptr) return 0;

    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
    WatchDisplayPower(mainWindow);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    StopWatchingDisplayPower();
    return 1;
}
