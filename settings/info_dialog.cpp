// The info dialog: the picture and the credits, topmost near the screen's centre above the saver.
#include "settings/info_dialog.h"

#include <cstdint>

#include "sim/world.h"
#include "sim/wrap.h"

namespace {

// At 96 DPI; a scaled monitor scales them, as the dialog's template is scaled there.
constexpr int infoOffset = 100;  // the corner lies this far left of and above the centre
constexpr int infoWidth = 285;   // outer size, frame and caption included
constexpr int infoHeight = 295;
using sim::baseDpi;

const InfoDialogSubject& Subject(HWND dialog) {
    return *reinterpret_cast<const InfoDialogSubject*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// One edge's start kept inside [low, high): moved back only as far as the end must, and never
// before low, so a dialog larger than the room starts at low.
LONG KeptInside(LONG start, LONG size, LONG low, LONG high) {
    if (start + size > high) start = high - size;
    return start < low ? low : start;
}

// A scaled dialog can reach past the monitor it stands on (at 192 DPI on 1024 x 768 its bottom
// ends below the screen): it is kept inside that monitor's work area.
void KeepInWorkArea(RECT& placed) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    const LONG width = placed.right - placed.left;
    const LONG height = placed.bottom - placed.top;
    placed.left = KeptInside(placed.left, width, work.left, work.right);
    placed.top = KeptInside(placed.top, height, work.top, work.bottom);
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
}

// Placed over the topmost full-screen window, so the dialog must be topmost too.
void PlaceInfoDialog(HWND dialog, UINT flags) {
    const InfoDialogSubject& subject = Subject(dialog);
    const int dpi = subject.dpi;
    const int offset = MulDiv(infoOffset, dpi, baseDpi);
    const std::int32_t x = sim::WrapSub(subject.areaWidth / 2, offset);
    const std::int32_t y = sim::WrapSub(subject.areaHeight / 2, offset);
    RECT placed = {x, y, x + MulDiv(infoWidth, dpi, baseDpi), y + MulDiv(infoHeight, dpi, baseDpi)};
    KeepInWorkArea(placed);
    SetWindowPos(dialog, HWND_TOPMOST, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, flags);
}

// The picture control: the template gives it no number of its own.
HWND FindPicture(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_BITMAP) return child;
    }
    return nullptr;
}

// The picture's bitmap, loaded by the control from the template, is freed by no version of
// the control on this system's side: Wine's controls keep it, and Windows frees only the
// image still shown when the control goes. Taken out of the control first, it is ours alone,
// and deleted once. A control that made a copy of its own (Common Controls 6 does for a
// bitmap with an alpha channel) hands that copy back here, and the copy is ours to delete.
void OnInfoDestroy(HWND dialog) {
    const HWND picture = FindPicture(dialog);
    if (picture == nullptr) return;
    const auto image = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (image != nullptr) DeleteObject(image);
}

void OnInfoInit(HWND dialog, LPARAM subject) {
    SetWindowLongPtrW(dialog, DWLP_USER, subject);
    PlaceInfoDialog(dialog, 0);
}

// infoOpen is cleared before the dialog ends, so that the saver's focus rule applies again.
void OnInfoCommand(HWND dialog, WPARAM wParam) {
    bool ended = false;
    switch (LOWORD(wParam)) {
    case IDOK:
        Subject(dialog).world->infoOpen = 0;
        EndDialog(dialog, IDOK);
        ended = true;
        break;
    case IDCANCEL:
        Subject(dialog).world->infoOpen = 0;
        EndDialog(dialog, IDCANCEL);
        ended = true;
        break;
    default:
        break;
    }
    // The dialog is placed again after every command. Once it has ended, EndDialog has
    // already handed the focus back to the saver, and activating the dialog once more
    // would take it away again: with infoOpen cleared the saver would end.
    PlaceInfoDialog(dialog, ended ? SWP_NOACTIVATE : 0);
}

}  // namespace

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInfoInit(dialog, lParam);
        break;
    case WM_COMMAND:
        OnInfoCommand(dialog, wParam);
        break;
    case WM_DESTROY:
        OnInfoDestroy(dialog);
        break;
    default:
        break;
    }
    return FALSE;
}
