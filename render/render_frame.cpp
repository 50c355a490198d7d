// The frames of the world: the whole frame when that is cheaper or nothing is kept, else
// only what changed since the frame last drawn, so that the window ends up the same.
#include "render/render_frame.h"

#include <cstring>

#include "render/bubble_drawing.h"
#include "render/gdi_seam.h"
#include "render/surfaces.h"
#include "render/text_overlays.h"
#include "res/resource.h"
#include "sim/world.h"

namespace {

// Kept from the first frame until ReleaseFrameObjects: at 20 frames a second a new
// screen-sized bitmap, a reloaded glint and a device context per stamp would cost more
// than the drawing.
HBITMAP frameBitmap = nullptr;
int frameWidth = 0;  // size frameBitmap was made for
int frameHeight = 0;
HBITMAP glintBitmap = nullptr;
HDC glintDC = nullptr;  // holds glintBitmap selected, the source of every stamp
HGDIOBJ glintDCBitmap = nullptr;  // what glintBitmap displaced there
GlintSize glintSize;
HRGN changedArea = nullptr;  // this frame's erased and redrawn pixels
HRGN boxArea = nullptr;      // one box on its way into changedArea

// Everything that decides a frame's pixels, element by element in drawing order.
struct FrameRecord {
    bool captionOn = false;
    RECT captionLayout{};
    PixelBox captionBox;
    bool overlayOn = false;
    RECT overlayLayout{};
    char overlayText[overlayTextSize] = {};
    PixelBox overlayBox;
    BubbleDrawing bubbles[sim::slotCount];
};

// The frame on the kept bitmap and the window, and the one being made.
FrameRecord shown;
bool shownValid = false;  // false until a frame is drawn on the current kept bitmap
bool wholeFrameNext = false;  // the window may not show the last frame any more
HDC shownWindowDC = nullptr;  // where it was shown: a window made afresh gets a whole frame
HDC shownMemoryDC = nullptr;
FrameRecord next;

// Drawing less than this share of the frame's pixels goes by the changed boxes; a busier
// frame is drawn whole, which costs no more.
constexpr std::int64_t changedShareDenominator = 2;

void ReleaseFrameBitmap() {
    if (frameBitmap != nullptr) {
        gdiSeam.deleteObject(frameBitmap);
        frameBitmap = nullptr;
    }
    frameWidth = 0;
    frameHeight = 0;
    shownValid = false;
}

void ReleaseGlint() {
    if (glintDC != nullptr) {
        SelectObject(glintDC, glintDCBitmap);
        gdiSeam.deleteDC(glintDC);
        glintDC = nullptr;
        glintDCBitmap = nullptr;
    }
    if (glintBitmap != nullptr) {
        gdiSeam.deleteObject(glintBitmap);
        glintBitmap = nullptr;
    }
    glintSize = GlintSize{};
}

void ReleaseRegions() {
    for (HRGN* region : {&changedArea, &boxArea}) {
        if (*region != nullptr) {
            gdiSeam.deleteObject(*region);
            *region = nullptr;
        }
    }
}

void ReleaseKeptObjects() {
    ReleaseFrameBitmap();
    ReleaseGlint();
    ReleaseRegions();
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
        ReleaseKeptObjects();  // nothing will be drawn again
        DeleteMemoryDC();
        return false;
    }
    frameWidth = w.screenWidth;
    frameHeight = w.screenHeight;
    return true;
}

// The glint in a DC of its own. A glint that cannot be loaded is simply not drawn; the
// next frame tries again.
void EnsureGlint() {
    if (glintDC != nullptr) {
        return;
    }
    HBITMAP bitmap = gdiSeam.loadBitmapA(instanceHandle, MAKEINTRESOURCEA(IDB_GLINT));
    if (bitmap == nullptr) {
        return;
    }
    HDC dc = gdiSeam.createCompatibleDC(memoryDC);
    if (dc == nullptr) {
        gdiSeam.deleteObject(bitmap);
        return;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    glintDCBitmap = SelectObject(dc, bitmap);
    glintBitmap = bitmap;
    glintDC = dc;
    glintSize = GlintSize{info.bmWidth, info.bmHeight};
}

// Without them every frame is drawn whole, which is right, only dearer.
void EnsureRegions() {
    if (changedArea == nullptr) changedArea = gdiSeam.createRectRgn(0, 0, 0, 0);
    if (boxArea == nullptr) boxArea = gdiSeam.createRectRgn(0, 0, 0, 0);
}

void Describe(const sim::World& w, FrameRecord& f) {
    f.captionOn = w.captionOn == 1;
    f.overlayOn = w.testOverlayOn == 1;
    // The texts are laid out in the window's client area; a rectangle that cannot be had
    // (no mainWindow yet) stays empty, as the texts' own does.
    f.captionLayout = RECT{};
    f.overlayLayout = RECT{};
    f.overlayText[0] = '\0';
    if (f.captionOn) GetClientRect(mainWindow, &f.captionLayout);
    if (f.overlayOn) {
        GetClientRect(mainWindow, &f.overlayLayout);
        FormatTestOverlay(w, f.overlayText, sizeof f.overlayText);
    }
    f.captionBox = PixelBox{};
    f.overlayBox = PixelBox{};
    const int drawn = DrawnSlotCount(w);
    const GlintSize glint = glintDC != nullptr ? glintSize : GlintSize{};
    for (int k = 0; k < sim::slotCount; ++k) {
        f.bubbles[k] = k < drawn ? DescribeBubble(w.bubbles[k], w, glint) : BubbleDrawing{};
    }
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Draws one text and returns the box of the pixels it touched, as GDI counted them.
PixelBox DrawAndMeasure(void (*draw)()) {
    SetBoundsRect(memoryDC, nullptr, DCB_RESET | DCB_ENABLE);
    draw();
    RECT touched{};
    const UINT bounds = GetBoundsRect(memoryDC, &touched, DCB_RESET);
    SetBoundsRect(memoryDC, nullptr, DCB_DISABLE);
    if ((bounds & DCB_SET) == 0) {
        return PixelBox{};
    }
    // A pixel's slack on every side, in case the count rounds inwards.
    return ClipToFrame(std::int64_t{touched.left} - 1, std::int64_t{touched.top} - 1,
                       std::int64_t{touched.right} + 1, std::int64_t{touched.bottom} + 1, frameWidth,
                       frameHeight);
}

void DrawBubble(const BubbleDrawing& d) {
    if (d.outline) {
        // The DC pen is selected for the whole frame; only its colour changes per bubble.
        SetDCPenColor(memoryDC, d.colour);
        // Equal start and end points: the whole outline of the inscribed circle.
        Arc(memoryDC, d.left, d.top, d.right, d.bottom, 0, 0, 0, 0);
    }
    if (d.glint) {
        // The glint's top-left pixels, unscaled and opaque: black ones cover what lies beneath.
        BitBlt(memoryDC, d.glintX, d.glintY, d.glintWidth, d.glintHeight, glintDC, 0, 0, SRCCOPY);
    }
}

// The overlay from this frame's record: formatted and laid out once, in Describe.
void DrawRecordedOverlay() {
    DrawTestOverlayText(next.overlayText, next.overlayLayout);
}

void DrawWholeFrame() {
    PatBlt(memoryDC, 0, 0, frameWidth, frameHeight, BLACKNESS);
    if (next.captionOn) next.captionBox = DrawAndMeasure(DrawCaption);
    if (next.overlayOn) next.overlayBox = DrawAndMeasure(DrawRecordedOverlay);
    for (const BubbleDrawing& d : next.bubbles) {
        DrawBubble(d);
    }
    BitBlt(windowDC, 0, 0, frameWidth, frameHeight, memoryDC, 0, 0, SRCCOPY);
}

// The boxes of changedArea as added, to be copied to the window one by one.
constexpr int changedBoxesMax = 2 * sim::slotCount + 2;
PixelBox changedBoxes[changedBoxesMax];
int changedBoxCount = 0;
// The bubbles whose own boxes, old and new, are part of the changed area this frame.
bool bubbleChanged[sim::slotCount];

void AddChanged(const PixelBox& b, std::int64_t& pixels) {
    if (b.Empty()) return;
    changedBoxes[changedBoxCount++] = b;
    SetRectRgn(boxArea, b.left, b.top, b.right, b.bottom);
    CombineRgn(changedArea, changedArea, boxArea, RGN_OR);
    pixels += b.Area();
}

bool Touches(const PixelBox& b) {
    if (b.Empty()) return false;
    const RECT r{b.left, b.top, b.right, b.bottom};
    return RectInRegion(changedArea, &r) != FALSE;
}

// Erases where the shown frame drew what differs now and where the next frame draws it,
// redraws there, clipped, every element that reaches it, in the whole frame's order, and
// copies that area to the window. Declines (false, nothing touched) when the whole frame
// is simpler: the caption changed, or too much changed.
bool DrawChangedPart() {
    if (changedArea == nullptr || boxArea == nullptr) return false;
    if (next.captionOn != shown.captionOn || !SameRect(next.captionLayout, shown.captionLayout)) return false;
    next.captionBox = shown.captionBox;
    const bool overlayChanged = next.overlayOn != shown.overlayOn ||
                                !SameRect(next.overlayLayout, shown.overlayLayout) ||
                                std::strcmp(next.overlayText, shown.overlayText) != 0;

    SetRectRgn(changedArea, 0, 0, 0, 0);
    changedBoxCount = 0;
    std::int64_t pixels = 0;
    if (overlayChanged) {
        AddChanged(shown.overlayBox, pixels);
    } else {
        next.overlayBox = shown.overlayBox;
    }
    for (int k = 0; k < sim::slotCount; ++k) {
        bubbleChanged[k] = !(next.bubbles[k] == shown.bubbles[k]);
        if (bubbleChanged[k]) {
            // A bubble that moved a step: one box around both places costs fewer region steps.
            const PixelBox& was = shown.bubbles[k].box;
            const PixelBox& is = next.bubbles[k].box;
            const PixelBox both = Union(was, is);
            if (both.Area() <= was.Area() + is.Area()) {
                AddChanged(both, pixels);
            } else {
                AddChanged(was, pixels);
                AddChanged(is, pixels);
            }
        }
    }
    if (pixels * changedShareDenominator > std::int64_t{frameWidth} * frameHeight) return false;
    if (pixels == 0 && !overlayChanged) return true;  // the frame on the window is this one

    // Box by box and unclipped: the boxes make up the area, and clipping to a region of
    // many boxes costs Wine more than the drawing.
    for (int i = 0; i < changedBoxCount; ++i) {
        const PixelBox& b = changedBoxes[i];
        PatBlt(memoryDC, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);
    }
    SelectClipRgn(memoryDC, changedArea);
    if (next.captionOn && Touches(next.captionBox)) DrawCaption();
    if (next.overlayOn) {
        if (overlayChanged) {
            // Where the new text lands is known only once it is drawn: unclipped it lies over
            // the black field or the caption beneath it, as in the whole frame, and the bubbles
            // it reaches join the area to be drawn over it again.
            SelectClipRgn(memoryDC, nullptr);
            next.overlayBox = DrawAndMeasure(DrawRecordedOverlay);
            AddChanged(next.overlayBox, pixels);
            SelectClipRgn(memoryDC, changedArea);
        } else if (Touches(next.overlayBox)) {
            DrawRecordedOverlay();
        }
    }
    // A changed bubble lies wholly within the area (its box is part of it), so it needs no
    // clipping; one that did not change is drawn only where the area reaches it.
    bool clipped = true;
    for (int k = 0; k < sim::slotCount; ++k) {
        const BubbleDrawing& d = next.bubbles[k];
        if (bubbleChanged[k]) {
            if (clipped) SelectClipRgn(memoryDC, nullptr);
            clipped = false;
            DrawBubble(d);
        } else if (Touches(d.box)) {
            if (!clipped) SelectClipRgn(memoryDC, changedArea);
            clipped = true;
            DrawBubble(d);
        }
    }
    SelectClipRgn(memoryDC, nullptr);

    // Box by box: a clipping region on the window's DC costs Wine more than the copies.
    for (int i = 0; i < changedBoxCount; ++i) {
        const PixelBox& b = changedBoxes[i];
        BitBlt(windowDC, b.left, b.top, b.right - b.left, b.bottom - b.top, memoryDC, b.left, b.top, SRCCOPY);
    }
    return true;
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
    EnsureGlint();
    EnsureRegions();
    Describe(w, next);

    HGDIOBJ savedBitmap = SelectObject(memoryDC, frameBitmap);
    HGDIOBJ savedPen = SelectObject(memoryDC, GetStockObject(DC_PEN));
    if (wholeFrameNext || !shownValid || shownWindowDC != windowDC || shownMemoryDC != memoryDC ||
        !DrawChangedPart()) {
        DrawWholeFrame();
    }
    wholeFrameNext = false;
    // Between frames memoryDC holds its own bitmap and pen again, so the shell may
    // delete it (and ReleaseFrameObjects delete the kept objects) in either order.
    SelectObject(memoryDC, savedPen);
    SelectObject(memoryDC, savedBitmap);
    shown = next;
    shownValid = true;
    shownWindowDC = windowDC;
    shownMemoryDC = memoryDC;
}

void RedrawWholeFrameNext() {
    wholeFrameNext = true;
}

void CopyShownFrame(HDC dc, const RECT& area) {
    if (memoryDC == nullptr || frameBitmap == nullptr || !shownValid || shownMemoryDC != memoryDC) {
        return;
    }
    const PixelBox b = ClipToFrame(area.left, area.top, area.right, area.bottom, frameWidth, frameHeight);
    if (b.Empty()) {
        return;
    }
    HGDIOBJ savedBitmap = SelectObject(memoryDC, frameBitmap);
    BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, memoryDC, b.left, b.top, SRCCOPY);
    SelectObject(memoryDC, savedBitmap);
}

void ReleaseFrameObjects() {
    ReleaseKeptObjects();
}
