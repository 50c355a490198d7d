// Opening and releasing one window's drawing surface.
#include "render/surface.h"

#include "render/gdi_seam.h"
#include "render/render_frame.h"

void OpenSurface(Surface& s, HWND window) {
    s.window = window;
    s.windowDC = GetDC(window);
    s.memoryDC = CreateCompatibleDC(s.windowDC);
    // A window made afresh shows nothing of a frame drawn before: its first frame is whole.
    s.shownValid = false;
    s.wholeFrameNext = false;
    s.lastFrameWhole = false;
    s.changedBoxCount = 0;
}

void ReleaseSurface(Surface& s) {
    // The kept objects come out of the memory DC before it goes.
    ReleaseFrameObjects(s);
    DeleteMemoryDC(s);
}

void DeleteMemoryDC(Surface& s) {
    if (s.memoryDC == nullptr) {
        return;
    }
    gdiSeam.deleteDC(s.memoryDC);
    s.memoryDC = nullptr;
}

std::int32_t ViewWidth(const Surface& s, const sim::World& w) {
    return s.viewWidth > 0 ? s.viewWidth : w.screenWidth;
}

std::int32_t ViewHeight(const Surface& s, const sim::World& w) {
    return s.viewHeight > 0 ? s.viewHeight : w.screenHeight;
}
