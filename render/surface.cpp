// Opening and closing one window's drawing surface: every object it holds is made by the
// functions here or by the renderer, and released here.
#include "render/surface.h"

#include "render/gdi_seam.h"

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

void ReleaseRegions(Surface& s) {
    for (HRGN* region : {&s.changedArea, &s.boxArea}) {
        if (*region != nullptr) {
            gdiSeam.deleteObject(*region);
            *region = nullptr;
        }
    }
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

void CloseSurface(Surface& s) {
    // The kept objects come out of the memory DC before it goes.
    ReleaseKeptObjects(s);
    DeleteMemoryDC(s);
    if (s.windowDC != nullptr) ReleaseDC(s.window, s.windowDC);
    s.windowDC = nullptr;
}

void ReleaseKeptObjects(Surface& s) {
    ReleaseFonts(s);
    ReleaseRegions(s);
    ReleaseGlint(s);
    ReleaseFrameBitmap(s);
}

void ReleaseFrameBitmap(Surface& s) {
    if (s.frameBitmap != nullptr) {
        // Out of the memory DC first: a bitmap still selected cannot be deleted.
        if (s.memoryDC != nullptr) {
            SelectObject(s.memoryDC, s.frameDCPen);
            SelectObject(s.memoryDC, s.frameDCBitmap);
        }
        s.frameDCBitmap = nullptr;
        s.frameDCPen = nullptr;
        gdiSeam.deleteObject(s.frameBitmap);
        s.frameBitmap = nullptr;
    }
    s.frameWidth = 0;
    s.frameHeight = 0;
    s.shownValid = false;
}

void ReleaseGlint(Surface& s) {
    if (s.glintDC != nullptr) {
        SelectObject(s.glintDC, s.glintDCBitmap);
        gdiSeam.deleteDC(s.glintDC);
        s.glintDC = nullptr;
        s.glintDCBitmap = nullptr;
    }
    if (s.glintBitmap != nullptr) {
        gdiSeam.deleteObject(s.glintBitmap);
        s.glintBitmap = nullptr;
    }
    s.glintSize = GlintSize{};
    s.glintScale = 1;
}

// The fonts are never left selected: they go in any order.
void ReleaseFonts(Surface& s) {
    for (HFONT* font : {&s.captionFont, &s.overlayFont}) {
        if (*font != nullptr) {
            gdiSeam.deleteObject(*font);
            *font = nullptr;
        }
    }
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
