// Creation and release of the window's drawing surfaces, shared by both run modes.
#include "app/window_surfaces.h"

#include "render/render_frame.h"
#include "render/surfaces.h"

void OpenWindowSurfaces(HWND window) {
    windowDC = GetDC(window);
    memoryDC = CreateCompatibleDC(windowDC);
}

void ReleaseWindowSurfaces() {
    // The kept objects come out of memoryDC before it goes.
    ReleaseFrameObjects();
    DeleteMemoryDC();
}
