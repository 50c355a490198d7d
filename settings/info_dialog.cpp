// The info dialog: the picture and the credits, topmost near the screen's centre above the saver.
#include "settings/info_dialog.h"

#include <cstdint>

#include "sim/world.h"
#include "sim/wrap.h"

namespace {

constexpr int infoOffset = 100;  // the corner lies this far left of and above the centre
constexpr int infoWidth = 285;   // outer size, frame and caption included
constexpr int infoHeight = 295;

const InfoDialogSubject& Subject(HWND dialog) {
    return *reinterpret_cast<const InfoDialogSubject*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Placed over the topmost full-screen window, so the dialog must be topmost too.
void PlaceInfoDialog(HWND dialog, UINT flags) {
    const InfoDialogSubject& subject = Subject(dialog);
    const std::int32_t x = sim::WrapSub(subject.areaWidth / 2, infoOffset);
    const std::int32_t y = sim::WrapSub(subject.areaHeight / 2, infoOffset);
    SetWindowPos(dialog, HWND_TOPMOST, x, y, infoWidth, infoHeight, flags);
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
    default:
        break;
    }
    return FALSE;
}
