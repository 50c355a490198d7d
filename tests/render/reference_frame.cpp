// The reference frame: every step of the whole frame with fresh objects and DrawStateA.
#include "reference_frame.h"

#include "render/gdi_seam.h"
#include "render/shell_handles.h"
#include "render/text_fonts.h"
#include "render/text_overlays.h"
#include "res/resource.h"
#include "sim/world.h"

namespace rendertest {

Frame ReferenceFrame(const sim::World& w, HDC windowDC) {
    HDC dc = CreateCompatibleDC(windowDC);
    // Made from the window's DC, not the new memory DC: that one still holds its default
    // monochrome bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP frame = CreateCompatibleBitmap(windowDC, w.screenWidth, w.screenHeight);
    if (dc == nullptr || frame == nullptr) {
        // The recorded failure is what fails the test here: the frame returned is 0 x 0, and
        // SamePixels finds no difference against that.
        ADD_FAILURE() << "cannot make the reference frame";
        if (frame != nullptr) DeleteObject(frame);
        if (dc != nullptr) DeleteDC(dc);
        return Frame{};
    }
    HGDIOBJ savedBitmap = SelectObject(dc, frame);
    // A new bitmap's contents are undefined, so it is blackened first; BLACKNESS reads no source,
    // hence the null DC.
    BitBlt(dc, 0, 0, w.screenWidth, w.screenHeight, nullptr, 0, 0, BLACKNESS);

    // Laid out in the window's client area, formatted afresh: nothing of the renderer's record.
    RECT layout{};
    GetClientRect(WindowFromDC(windowDC), &layout);
    if (w.captionOn == 1) {
        // Made and deleted through the seam, as the renderer's fonts are: a counting seam
        // sees the reference's font come and go.
        HFONT font = MakeCaptionFont(96);
        DrawCaption(dc, layout, font);
        if (font != nullptr) gdiSeam.deleteObject(font);
    }
    if (w.testOverlayOn == 1) {
        char text[overlayTextSize];
        FormatTestOverlay(w, text, sizeof text);
        DrawTestOverlayText(dc, text, layout, nullptr);
    }

    // Slots are drawn in order, so later bubbles cover earlier ones. A count of 2 draws slots 0
    // and 1; a count the index never meets draws every slot.
    for (int k = 0; k < sim::slotCount && k != w.spawnedCount; ++k) {
        const sim::Bubble& b = w.bubbles[k];
        HPEN pen = CreatePen(PS_SOLID, 1, b.colour);
        HGDIOBJ savedPen = SelectObject(dc, pen);
        // Equal start and end points make Arc draw the whole ellipse, unfilled, so what lies
        // inside it stays visible.
        Arc(dc, b.left, b.top, b.right, b.bottom, 0, 0, 0, 0);
        SelectObject(dc, savedPen);
        DeleteObject(pen);
        HBITMAP glint = LoadBitmapA(instanceHandle, MAKEINTRESOURCEA(IDB_GLINT));
        // Stamped after its own outline and before the next bubble's. With left 400 and offset 10
        // the box starts at x = 410.
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(glint), 0, b.left + w.glintOffset,
                   b.top + w.glintOffset, w.glintWidth, w.glintHeight, DST_BITMAP);
        DeleteObject(glint);
    }
    Frame f = ReadPixels(dc, w.screenWidth, w.screenHeight);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, savedBitmap);
    DeleteObject(frame);
    DeleteDC(dc);
    return f;
}

Frame Crop(const Frame& f, int x, int y, int width, int height) {
    Frame part;
    part.width = width;
    part.height = height;
    part.pixels.resize(static_cast<size_t>(width) * height, black);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // At does no bounds check. Cropping 20 columns from x = 190 of a frame 200 wide copies
            // columns 0 to 9 and leaves 10 to 19 black.
            if (f.Inside(x + col, y + row)) {
                part.pixels[static_cast<size_t>(row) * width + col] = f.At(x + col, y + row);
            }
        }
    }
    return part;
}

::testing::AssertionResult SamePixels(const Frame& shown, const Frame& reference) {
    // A larger window passes; only the reference's area is compared.
    if (shown.width < reference.width || shown.height < reference.height) {
        return ::testing::AssertionFailure() << "the window is smaller than the frame";
    }
    int differing = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            // The count rises only on a mismatch, and its old value 0 marks the first one, topmost
            // and then leftmost.
            if (shown.At(x, y) != reference.At(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    // COLORREF keeps red in the low byte, so pure red prints as 0xff.
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX << ", "
                                         << firstY << "): 0x" << std::hex << shown.At(firstX, firstY)
                                         << " shown, 0x" << reference.At(firstX, firstY) << " in the whole frame";
}

}  // namespace rendertest
