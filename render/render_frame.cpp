// The frames of the world: the whole frame when that is cheaper or nothing is kept, else
// only what changed since the frame last drawn, so that the window ends up the same.
#include "render/render_frame.h"

#include "picture/changed_area.h"
#include "picture/frame_record.h"
#include "render/display_scale.h"
#include "render/surface.h"
#include "render/text_overlays.h"
#include "sim/world.h"
#include "sim/wrap.h"

namespace {

// The next frame's record, for the part of the world the surface views at its scale.
void Describe(Surface& s, const sim::World& w) {
    const GlintSize glint = s.glintDC != nullptr ? s.glintSize : GlintSize{};
    RecordFrame(s.next, w, FrameView{s.originX, s.originY, s.frameWidth, s.frameHeight, s.dpi}, glint, s.textsShown);
    // The texts are laid out in the window's client area; a rectangle that cannot be had
    // (no window) stays empty, as the texts' own does.
    if (s.next.captionOn || s.next.overlayOn) {
        RECT client{};
        GetClientRect(s.window, &client);
        s.next.textArea = PixelBox{client.left, client.top, client.right, client.bottom};
    }
}

enum class Text { Caption, Overlay };

void DrawFrameText(Surface& s, Text text) {
    const PixelBox& area = s.next.textArea;
    const RECT layout{area.left, area.top, area.right, area.bottom};
    if (text == Text::Caption) {
        EnsureCaptionFont(s);
        DrawCaption(s.memoryDC, layout, s.captionFont);
    } else {
        EnsureOverlayFont(s);
        // Formatted and laid out once a frame, in Describe.
        DrawTestOverlayText(s.memoryDC, s.next.overlayText, layout, s.overlayFont);
    }
}

// Draws one text and returns the box of the pixels it touched, as GDI counted them.
PixelBox DrawAndMeasure(Surface& s, Text text) {
    SetBoundsRect(s.memoryDC, nullptr, DCB_RESET | DCB_ENABLE);
    DrawFrameText(s, text);
    RECT touched{};
    const UINT bounds = GetBoundsRect(s.memoryDC, &touched, DCB_RESET);
    SetBoundsRect(s.memoryDC, nullptr, DCB_DISABLE);
    if ((bounds & DCB_SET) == 0) {
        return PixelBox{};
    }
    // A pixel's slack on every side, in case the count rounds inwards.
    return ClipToFrame(std::int64_t{touched.left} - 1, std::int64_t{touched.top} - 1,
                       std::int64_t{touched.right} + 1, std::int64_t{touched.bottom} + 1, s.frameWidth,
                       s.frameHeight);
}

void DrawBubble(const Surface& s, const BubbleDrawing& d) {
    if (d.outline) {
        // The DC pen stays selected with the frame bitmap; only its colour changes per bubble.
        SetDCPenColor(s.memoryDC, d.colour);
        // Equal start and end points: the whole outline of the inscribed circle. They are the
        // world's origin in frame coordinates: where the outline starts decides a pixel or two
        // of it, so a view of part of the world draws exactly that part of the whole outline.
        const std::int32_t startX = ToPhysical(sim::WrapNeg(s.originX), s.dpi);
        const std::int32_t startY = ToPhysical(sim::WrapNeg(s.originY), s.dpi);
        // An outline `width` pixels wide, made of the one-pixel outline of a rectangle that
        // much smaller, drawn at every offset of a width x width square: the band fills the
        // rectangle's edge inwards with no gap, and no pen of another width is ever made.
        const std::int32_t width = WholeScale(s.dpi);
        const std::int32_t inset = width - 1;
        for (std::int32_t dy = 0; dy < width; ++dy) {
            for (std::int32_t dx = 0; dx < width; ++dx) {
                Arc(s.memoryDC, d.left + dx, d.top + dy, d.right - inset + dx, d.bottom - inset + dy, startX + dx,
                    startY + dy, startX + dx, startY + dy);
            }
        }
    }
    if (d.glint) {
        // The glint's top-left pixels, as kept for the scale, opaque: black ones cover what lies beneath.
        BitBlt(s.memoryDC, d.glintX, d.glintY, d.glintWidth, d.glintHeight, s.glintDC, 0, 0, SRCCOPY);
    }
}

void DrawWholeFrame(Surface& s) {
    FrameRecord& next = s.next;
    PatBlt(s.memoryDC, 0, 0, s.frameWidth, s.frameHeight, BLACKNESS);
    if (next.captionOn) next.captionBox = DrawAndMeasure(s, Text::Caption);
    if (next.overlayOn) next.overlayBox = DrawAndMeasure(s, Text::Overlay);
    for (const BubbleDrawing& d : next.bubbles) {
        DrawBubble(s, d);
    }
    BitBlt(s.windowDC, 0, 0, s.frameWidth, s.frameHeight, s.memoryDC, 0, 0, SRCCOPY);
    s.lastFrameWhole = true;
    s.changedBoxCount = 0;
}

// The memory DC clipped to the changed area as it stands, as a region made only now: most
// frames clip nothing.
void ClipToArea(Surface& s) {
    SetRectRgn(s.changedArea, 0, 0, 0, 0);
    for (int i = 0; i < s.area.count; ++i) {
        const PixelBox& b = s.area.boxes[i];
        SetRectRgn(s.boxArea, b.left, b.top, b.right, b.bottom);
        CombineRgn(s.changedArea, s.changedArea, s.boxArea, RGN_OR);
    }
    SelectClipRgn(s.memoryDC, s.changedArea);
}

// Erase: box by box and unclipped: the boxes make up the area, and clipping to a region of
// many boxes costs Wine more than the drawing.
void EraseChangedArea(const Surface& s) {
    for (int i = 0; i < s.area.count; ++i) {
        const PixelBox& b = s.area.boxes[i];
        PatBlt(s.memoryDC, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);
    }
}

// Whether the changed area's region is made for the area as it stands, and whether the
// memory DC is clipped to it now. The region is made only when an element needs it: most
// frames clip nothing.
struct ClipState {
    bool regionMade = false;
    bool selected = false;
};

void ClipToChangedArea(Surface& s, ClipState& clip) {
    if (!clip.regionMade) {
        ClipToArea(s);
        clip.regionMade = true;
    } else if (!clip.selected) {
        SelectClipRgn(s.memoryDC, s.changedArea);
    }
    clip.selected = true;
}

void Unclip(const Surface& s, ClipState& clip) {
    if (clip.selected) SelectClipRgn(s.memoryDC, nullptr);
    clip.selected = false;
}

// Texts: the caption where the area reaches it, then the overlay: a new text is drawn whole,
// one that stayed only where the area reaches it.
void RedrawTexts(Surface& s, ClipState& clip) {
    FrameRecord& next = s.next;
    if (next.captionOn && TouchesChangedArea(s.area, next.captionBox)) {
        ClipToChangedArea(s, clip);
        DrawFrameText(s, Text::Caption);
    }
    if (!next.overlayOn) return;
    if (s.area.overlayChanged) {
        // Where the new text lands is known only once it is drawn: unclipped it lies over the
        // black field or the caption beneath it, as in the whole frame, and the bubbles it
        // reaches join the area to be drawn over it again, so the area's region is made anew.
        Unclip(s, clip);
        clip.regionMade = false;
        next.overlayBox = DrawAndMeasure(s, Text::Overlay);
        AddChangedBox(s.area, next.overlayBox);
    } else if (TouchesChangedArea(s.area, next.overlayBox)) {
        ClipToChangedArea(s, clip);
        DrawFrameText(s, Text::Overlay);
    }
}

// Bubbles: a changed bubble lies wholly within the area (its box is part of it), so it needs
// no clipping; one that did not change is drawn only where the area reaches it. The area stays
// as it is from here on, so its region, once made, serves every such bubble.
void RedrawBubbles(Surface& s, ClipState& clip) {
    for (int k = 0; k < sim::slotCount; ++k) {
        const BubbleDrawing& d = s.next.bubbles[k];
        if (s.area.bubbleChanged[k]) {
            Unclip(s, clip);
            DrawBubble(s, d);
        } else if (TouchesChangedArea(s.area, d.box)) {
            ClipToChangedArea(s, clip);
            DrawBubble(s, d);
        }
    }
    Unclip(s, clip);
}

// Send: few boxes, as every copy to the window costs Wine far more than its pixels do.
void SendChangedArea(Surface& s) {
    s.changedBoxCount = GatherCopyBoxes(s.area, s.changedBoxes);
    for (int i = 0; i < s.changedBoxCount; ++i) {
        const PixelBox& b = s.changedBoxes[i];
        BitBlt(s.windowDC, b.left, b.top, b.right - b.left, b.bottom - b.top, s.memoryDC, b.left, b.top, SRCCOPY);
    }
}

// Erases where the frame changed, redraws there every element that reaches it, in the whole
// frame's order, and copies that area to the window. Declines (false, nothing touched) when
// the whole frame is simpler: the caption changed, or too much changed.
bool DrawChangedPart(Surface& s) {
    if (s.changedArea == nullptr || s.boxArea == nullptr) return false;
    if (!GatherChangedArea(s.area, s.shown, s.next, s.frameWidth, s.frameHeight)) return false;
    s.lastFrameWhole = false;
    if (NothingChanged(s.area)) {  // the frame on the window is this one
        s.changedBoxCount = 0;
        return true;
    }
    EraseChangedArea(s);
    ClipState clip;
    RedrawTexts(s, clip);
    RedrawBubbles(s, clip);
    SendChangedArea(s);
    return true;
}

}  // namespace

void RenderFrame(Surface& s, const sim::World& w) {
    // Gone after a frame bitmap that could not be made: nothing is drawn any more.
    if (s.memoryDC == nullptr) {
        return;
    }
    if (!EnsureFrameBitmap(s, ToPhysical(ViewWidth(s, w), s.dpi), ToPhysical(ViewHeight(s, w), s.dpi))) {
        return;
    }
    EnsureGlint(s);
    EnsureRegions(s);
    Describe(s, w);

    if (s.wholeFrameNext || !s.shownValid || !DrawChangedPart(s)) {
        DrawWholeFrame(s);
    }
    s.wholeFrameNext = false;
    s.shown = s.next;
    s.shownValid = true;
}

void RedrawWholeFrameNext(Surface& s) {
    s.wholeFrameNext = true;
}

void CopyShownFrame(const Surface& s, HDC dc, const RECT& area) {
    if (s.memoryDC == nullptr || s.frameBitmap == nullptr || !s.shownValid) {
        return;
    }
    const PixelBox b = ClipToFrame(area.left, area.top, area.right, area.bottom, s.frameWidth, s.frameHeight);
    if (b.Empty()) {
        return;
    }
    BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, s.memoryDC, b.left, b.top, SRCCOPY);
}
