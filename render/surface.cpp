// Opening and closing one window's drawing surface: every object it holds is made by the
// functions here or by the renderer, and released here.
#include "render/surface.h"

#include "render/display_scale.h"
#include "render/gdi_seam.h"
#include "render/shell_handles.h"
#include "render/text_fonts.h"
#include "res/resource.h"

namespace {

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

// The art enlarged by a whole factor, every pixel a square of factor x factor, in a bitmap
// of the window's format; null when it cannot be made.
HBITMAP EnlargeGlint(const Surface& s, HBITMAP art, const BITMAP& info, std::int32_t factor) {
    HBITMAP large = gdiSeam.createCompatibleBitmap(s.windowDC, info.bmWidth * factor, info.bmHeight * factor);
    HDC from = gdiSeam.createCompatibleDC(s.memoryDC);
    HDC to = gdiSeam.createCompatibleDC(s.memoryDC);
    if (large != nullptr && from != nullptr && to != nullptr) {
        HGDIOBJ fromSaved = SelectObject(from, art);
        HGDIOBJ toSaved = SelectObject(to, large);
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, info.bmWidth * factor, info.bmHeight * factor, from, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
        SelectObject(from, fromSaved);
        SelectObject(to, toSaved);
    } else if (large != nullptr) {
        gdiSeam.deleteObject(large);
        large = nullptr;
    }
    if (from != nullptr) gdiSeam.deleteDC(from);
    if (to != nullptr) gdiSeam.deleteDC(to);
    return large;
}

void FollowFontDpi(Surface& s) {
    if (s.fontDpi != s.dpi) {
        ReleaseFonts(s);  // the window moved to a monitor of another scale
        s.fontDpi = s.dpi;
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


void DeleteMemoryDC(Surface& s) {
    if (s.memoryDC == nullptr) {
        return;
    }
    gdiSeam.deleteDC(s.memoryDC);
    s.memoryDC = nullptr;
}

// Makes sure a bitmap of the view's size exists. On failure the memory DC goes too:
// it is never made again, so the window keeps its last frame from now on.
bool EnsureFrameBitmap(Surface& s, std::int32_t width, std::int32_t height) {
    if (s.frameBitmap != nullptr && s.frameWidth == width && s.frameHeight == height) {
        return true;
    }
    ReleaseFrameBitmap(s);
    // Compatible with the window's DC: one compatible with the memory DC would be monochrome.
    s.frameBitmap = gdiSeam.createCompatibleBitmap(s.windowDC, width, height);
    if (s.frameBitmap == nullptr) {
        ReleaseKeptObjects(s);  // nothing will be drawn again
        DeleteMemoryDC(s);
        return false;
    }
    // Selected once for the bitmap's life, with the DC pen: under Wine selecting a bitmap
    // asks the server about the display, which costs more than a whole frame's drawing.
    s.frameDCBitmap = SelectObject(s.memoryDC, s.frameBitmap);
    s.frameDCPen = SelectObject(s.memoryDC, GetStockObject(DC_PEN));
    s.frameWidth = width;
    s.frameHeight = height;
    return true;
}

// The glint in a DC of its own, enlarged once for the surface's scale and kept: a stamp is
// then one copy, and no frame makes an object. A glint that cannot be loaded is simply not
// drawn; the next frame tries again.
void EnsureGlint(Surface& s) {
    const std::int32_t factor = WholeScale(s.dpi);
    if (s.glintDC != nullptr && s.glintScale != factor) {
        ReleaseGlint(s);  // the window moved to a monitor of another scale
    }
    if (s.glintDC != nullptr) {
        return;
    }
    HBITMAP bitmap = gdiSeam.loadBitmapW(instanceHandle, MAKEINTRESOURCEW(IDB_GLINT));
    if (bitmap == nullptr) {
        return;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    if (factor > 1) {
        HBITMAP large = EnlargeGlint(s, bitmap, info, factor);
        gdiSeam.deleteObject(bitmap);
        if (large == nullptr) return;
        bitmap = large;
    }
    HDC dc = gdiSeam.createCompatibleDC(s.memoryDC);
    if (dc == nullptr) {
        gdiSeam.deleteObject(bitmap);
        return;
    }
    s.glintDCBitmap = SelectObject(dc, bitmap);
    s.glintBitmap = bitmap;
    s.glintDC = dc;
    s.glintSize = GlintSize{info.bmWidth, info.bmHeight};
    s.glintScale = factor;
}

// Without them every frame is drawn whole, which is right, only dearer.
void EnsureRegions(Surface& s) {
    if (s.changedArea == nullptr) s.changedArea = gdiSeam.createRectRgn(0, 0, 0, 0);
    if (s.boxArea == nullptr) s.boxArea = gdiSeam.createRectRgn(0, 0, 0, 0);
}

// The texts' fonts, made when a text is first drawn at the surface's scale and kept: a font
// made for each frame that draws a text would be an object per frame. A font that cannot be
// made is asked for again the next time; meanwhile the DC's own font serves.
void EnsureCaptionFont(Surface& s) {
    FollowFontDpi(s);
    if (s.captionFont == nullptr) s.captionFont = MakeCaptionFont(s.dpi);
}

void EnsureOverlayFont(Surface& s) {
    FollowFontDpi(s);
    if (s.overlayFont == nullptr) s.overlayFont = MakeOverlayFont(s.memoryDC, s.dpi);  // none at the system's DPI
}

std::int32_t ViewWidth(const Surface& s, const sim::World& w) {
    return s.viewWidth > 0 ? s.viewWidth : w.screenWidth;
}

std::int32_t ViewHeight(const Surface& s, const sim::World& w) {
    return s.viewHeight > 0 ? s.viewHeight : w.screenHeight;
}
