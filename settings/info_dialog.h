// The info dialog (template IDD_INFO) that the full-screen saver opens on a right click.
#pragma once

#include <windows.h>

#include <cstdint>

#include "sim/world.h"

// What the dialog works on, given as its initialisation value: the world whose infoOpen it
// clears when it ends, and the size of the area (the primary monitor) it is centred on, in
// pixels of that monitor, whose DPI gives the dialog's scale.
struct InfoDialogSubject {
    sim::World* world;
    std::int32_t areaWidth;
    std::int32_t areaHeight;
    std::int32_t dpi = 96;
};

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
