// Opening and releasing one window's drawing surface.
#include "render/surface.h"

#include "render/gdi_seam.h"
#include "render/render_frame.h"

namespace {

// Forgets every handle and record the surface held, keeping only what the shell set before
// opening it: which part of the world it shows, whether the texts are its own, its scale. An
// entry of the window table that served another window before holds copies of that window's
// objects, which are not this one's to draw with or to release.
void EmptySurface(Surface& s) {
    const std::int32_t originX = s.originX, originY = s.originY;
    const std::int32_t viewWidth = s.viewWidth, viewHeight = s.viewHeight;
    const bool textsShown = s.textsShown;
    const std::int32_t dpi = s.dpi;
    s = Surface{};
    s.originX = originX;
    s.originY = originY;
    s.viewWidth = viewWidth;
    s.viewHeight = viewHeight;
    s.textsShown = textsShown;
    s.dpi = dpi;
}

}  // namespace

void OpenSurface(Surface& s, HWND window) {
    // A window made afresh owns nothing yet and shows nothing of a frame drawn before: its
    // objects come with its first frame, which is whole.
    EmptySurface(s);
    s.window = window;
    s.windowDC = GetDC(window);
    s.memoryDC = CreateCompatibleDC(s.windowDC);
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
