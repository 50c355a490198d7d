// One frame: black field, the text overlays, the bubbles in slot order, one copy to the window.
#include "render/render_frame.h"

#include "res/resource.h"
#include "render/gdi_seam.h"
#include "render/reach.h"
#include "render/surfaces.h"
#include "render/text_overlays.h"
#include "sim/world.h"
#include "sim/wrap.h"

namespace {

// Kept from the first frame until ReleaseFrameObjects: at 20 frames a second a new
// screen-sized bitmap and a reloaded glint per bubble would cost more than the drawing.
HBITMAP frameBitmap = nullptr;
int frameWidth = 0;   // size frameBitmap was made for
int frameHeight = 0;
HBITMAP glintBitmap = nullptr;

void ReleaseFrameBitmap() {
    if (frameBitmap != nullptr) {
        gdiSeam.deleteObject(frameBitmap);
        frameBitmap = nullptr;
    }
    frameWidth = 0;
    frameHeight = 0;
}

void ReleaseGlint() {
    if (glintBitmap != nullptr) {
        gdiSeam.deleteObject(glintBitmap);
        glintBitmap = nullptr;
    }
}

// Makes sure a bitmap of the world's size exists. On failure the memory DC goes too:
// it is never made again, so the window keeps its last frame from now on.
bool EnsureFrameBitmap(const sim::World& w) {
    if (frameBitmap != nullptr && frameWidth == w.screenWidth && frameHeight == w.screenHeight) {
        return true;
    }
    ReleaseFrameBitmap();
    // Compatible with the window's DC: one compatible with memoryDC would be monochrome.
    frameBitmap = gdiSeam.createCompatibleBitmap(windowDC, w.screenWidth, w.screenHeight);
    if (frameBitmap == nullptr) {
        ReleaseGlint();  // nothing will be drawn again
        gdiSeam.deleteDC(memoryDC);
        memoryDC = nullptr;
        return false;
    }
    frameWidth = w.screenWidth;
    frameHeight = w.screenHeight;
    return true;
}

void DrawBubble(const sim::Bubble& b, const sim::World& w) {
    // An outline that cannot reach the frame is left out: it would show nothing, and
    // GDI (Wine's above all) fails badly on the huge ones extreme diameters make.
    if (OutlineCanReachFrame(b.left, b.top, b.right, b.bottom, w.screenWidth, w.screenHeight)) {
        // The DC pen is selected for the whole frame; only its colour changes per bubble.
        SetDCPenColor(memoryDC, b.colour);
        // Equal start and end points: the whole outline of the inscribed circle.
        Arc(memoryDC, b.left, b.top, b.right, b.bottom, 0, 0, 0, 0);
    }

    // A glint that could not be loaded is simply not drawn; the next frame tries again.
    const std::int32_t glintX = sim::WrapAdd(b.left, w.glintOffset);
    const std::int32_t glintY = sim::WrapAdd(b.top, w.glintOffset);
    if (glintBitmap != nullptr &&
        GlintCanReachFrame(glintX, glintY, w.glintWidth, w.glintHeight, w.screenWidth, w.screenHeight)) {
        DrawStateA(memoryDC, nullptr, nullptr, reinterpret_cast<LPARAM>(glintBitmap), 0, glintX, glintY,
                   w.glintWidth, w.glintHeight, DST_BITMAP);
    }
}

}  // namespace

void RenderFrame() {
    // Gone after a frame bitmap that could not be made: nothing is drawn any more.
    if (memoryDC == nullptr) {
        return;
    }
    const sim::World& w = sim::world;
    if (!EnsureFrameBitmap(w)) {
        return;
    }
    if (glintBitmap == nullptr) {
        glintBitmap = gdiSeam.loadBitmapA(instanceHandle, MAKEINTRESOURCEA(IDB_GLINT));
    }

    HGDIOBJ savedBitmap = SelectObject(memoryDC, frameBitmap);
    BitBlt(memoryDC, 0, 0, w.screenWidth, w.screenHeight, nullptr, 0, 0, BLACKNESS);

    if (w.captionOn == 1) {
        DrawCaption();
    }
    if (w.testOverlayOn == 1) {
        DrawTestOverlay();
    }

    HGDIOBJ savedPen = SelectObject(memoryDC, GetStockObject(DC_PEN));
    // Slots from 0 up to spawnedCount, at most the 32 there are (a stored bubble
    // count above 32 lets spawnedCount pass 32).
    const int drawn = (w.spawnedCount >= 0 && w.spawnedCount < sim::slotCount) ? w.spawnedCount : sim::slotCount;
    for (int k = 0; k < drawn; ++k) {
        DrawBubble(w.bubbles[k], w);
    }
    SelectObject(memoryDC, savedPen);

    BitBlt(windowDC, 0, 0, w.screenWidth, w.screenHeight, memoryDC, 0, 0, SRCCOPY);
    // Between frames memoryDC holds its own bitmap and pen again, so the shell may
    // delete it (and ReleaseFrameObjects delete the kept objects) in either order.
    SelectObject(memoryDC, savedBitmap);
}

void ReleaseFrameObjects() {
    ReleaseFrameBitmap();
    ReleaseGlint();
}
