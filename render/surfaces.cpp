// The shell's window handles, defined here so that the renderer and the dialogs can borrow them.
#include "render/surfaces.h"

#include "render/gdi_seam.h"

HINSTANCE instanceHandle = nullptr;
HWND mainWindow = nullptr;
HDC windowDC = nullptr;
HDC memoryDC = nullptr;

void DeleteMemoryDC() {
    if (memoryDC == nullptr) {
        return;
    }
    gdiSeam.deleteDC(memoryDC);
    memoryDC = nullptr;
}
