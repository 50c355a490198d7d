// The info dialog: the picture and the credits, topmost near the screen's centre above the saver.
#include "settings/info_dialog.h"

#include <cstdint>

#include "sim/world.h"
#include "sim/wrap.h"

namespace {

constexpr int infoOffset = 100;  // the corner lies this far left of and above the centre
constexpr int infoWidth = 285;   // outer size, frame and caption included
constexpr int infoHeight = 295;

// Placed over the topmost full-screen window, so the dialog must be topmost too.
void PlaceInfoDialog(HWND dialog) {
    const sim::World& w = sim::world;
    const std::int32_t x = sim::WrapSub(w.screenWidth / 2, infoOffset);
    const std::int32_t y = sim::WrapSub(w.screenHeight / 2, infoOffset);
    SetWindowPos(dialog, HWND_TOPMOST, x, y, infoWidth, infoHeight, 0);
}

void OnInfoInit(HWND dialog) {
    PlaceInfoDialog(dialog);
}

// infoOpen is cleared before the dialog ends, so that the saver's focus rule applies again.
void OnInfoCommand(HWND dialog, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        sim::world.infoOpen = 0;
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        sim::world.infoOpen = 0;
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
    // The dialog stays on screen until this procedure returns, so it is placed again.
    PlaceInfoDialog(dialog);
}

}  // namespace

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInfoInit(dialog);
        break;
    case WM_COMMAND:
        OnInfoCommand(dialog, wParam);
        break;
    default:
        break;
    }
    return FALSE;
}
