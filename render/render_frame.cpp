// The frames of the world: the whole frame when that is cheaper or nothing is kept, else
// only what changed since the frame last drawn, so that the window ends up the same.
#include "render/render_frame.h"

#include <cstring>

#include "render/bubble_drawing.h"
#include "render/display_scale.h"
#include "render/surface.h"
#include "render/text_overlays.h"
#include "sim/world.h"
#include "sim/wrap.h"

namespace {

// Drawing less than this share of the frame's pixels goes by the changed boxes; a busier
// frame is drawn whole, which costs no more.
constexpr std::int64_t changedShareDenominator = 2;

// A copy to the window costs Wine about as much as copying this many more pixels: two
// boxes go as one when the box around both is at most that much larger than they are.
// Measured in the whole process's CPU: every pixel sent to the window costs about a
// nanosecond, so gathering boxes generously (16384) sent nearly three times the changed
// pixels and cost more than the calls it saved.
constexpr std::int64_t copyCallPixels = 2048;

void Describe(Surface& s, const sim::World& w) {
    FrameRecord& f = s.next;
    f.captionOn = s.textsShown && w.captionOn == 1;
    f.overlayOn = s.textsShown && w.testOverlayOn == 1;
    // The texts are laid out in the window's client area; a rectangle that cannot be had
    // (no window) stays empty, as the texts' own does.
    f.captionLayout = RECT{};
    f.overlayLayout = RECT{};
    f.overlayText[0] = '\0';
    if (f.captionOn) GetClientRect(s.window, &f.captionLayout);
    if (f.overlayOn) {
        GetClientRect(s.window, &f.overlayLayout);
        FormatTestOverlay(w, f.overlayText, sizeof f.overlayText);
    }
    f.captionBox = PixelBox{};
    f.overlayBox = PixelBox{};
    const int drawn = sim::DrawnSlotCount(w);
    const GlintSize glint = s.glintDC != nullptr ? s.glintSize : GlintSize{};
    const FrameView view{s.originX, s.originY, s.frameWidth, s.frameHeight, s.dpi};
    for (int k = 0; k < sim::slotCount; ++k) {
        f.bubbles[k] = k < drawn ? DescribeBubble(w.bubbles[k], w, glint, view) : BubbleDrawing{};
    }
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

enum class Text { Caption, Overlay };

void DrawFrameText(Surface& s, Text text) {
    if (text == Text::Caption) {
        EnsureCaptionFont(s);
        DrawCaption(s.memoryDC, s.next.captionLayout, s.captionFont);
    } else {
        EnsureOverlayFont(s);
        // Formatted and laid out once a frame, in Describe.
        DrawTestOverlayText(s.memoryDC, s.next.overlayText, s.next.overlayLayout, s.overlayFont);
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

// A box joins the changed area; returns the pixels it adds.
std::int64_t AddChanged(Surface& s, const PixelBox& b) {
    if (b.Empty()) return 0;
    s.areaBoxes[s.areaBoxCount++] = b;
    return b.Area();
}

bool Meet(const PixelBox& a, const PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Tested box against box: a GDI region costs Wine a call per box to build and per test.
bool Touches(const Surface& s, const PixelBox& b) {
    if (b.Empty()) return false;
    for (int i = 0; i < s.areaBoxCount; ++i) {
        if (Meet(s.areaBoxes[i], b)) return true;
    }
    return false;
}

// The memory DC clipped to the changed area as it stands, as a region made only now: most
// frames clip nothing.
void ClipToArea(Surface& s) {
    SetRectRgn(s.changedArea, 0, 0, 0, 0);
    for (int i = 0; i < s.areaBoxCount; ++i) {
        const PixelBox& b = s.areaBoxes[i];
        SetRectRgn(s.boxArea, b.left, b.top, b.right, b.bottom);
        CombineRgn(s.changedArea, s.changedArea, s.boxArea, RGN_OR);
    }
    SelectClipRgn(s.memoryDC, s.changedArea);
}

// The changed area in fewer boxes for the copies to the window: a box joins one already
// gathered when the box around both is not much larger. Copying more of the kept frame than
// changed shows the same pixels.
void GatherCopyBoxes(Surface& s) {
    int count = 0;
    for (int i = 0; i < s.areaBoxCount; ++i) {
        PixelBox b = s.areaBoxes[i];
        // A joined box may now reach others gathered before: look again until none joins.
        for (bool joined = true; joined;) {
            joined = false;
            for (int j = 0; j < count; ++j) {
                const PixelBox both = Union(b, s.changedBoxes[j]);
                if (both.Area() - b.Area() - s.changedBoxes[j].Area() <= copyCallPixels) {
                    b = both;
                    s.changedBoxes[j] = s.changedBoxes[--count];
                    joined = true;
                    break;
                }
            }
        }
        s.changedBoxes[count++] = b;
    }
    s.changedBoxCount = count;
}

// The caption is the same as on the shown frame; a changed one makes the whole frame simpler.
bool CaptionKept(Surface& s) {
    FrameRecord& next = s.next;
    const FrameRecord& shown = s.shown;
    if (next.captionOn != shown.captionOn || !SameRect(next.captionLayout, shown.captionLayout)) return false;
    next.captionBox = shown.captionBox;
    return true;
}

bool OverlayChanged(const FrameRecord& next, const FrameRecord& shown) {
    return next.overlayOn != shown.overlayOn || !SameRect(next.overlayLayout, shown.overlayLayout) ||
           std::strcmp(next.overlayText, shown.overlayText) != 0;
}

// Gather: the boxes where the shown frame drew what differs now and where the next frame
// draws it, into areaBoxes; returns how many pixels they hold.
std::int64_t GatherChangedArea(Surface& s, bool overlayChanged) {
    FrameRecord& next = s.next;
    const FrameRecord& shown = s.shown;
    s.areaBoxCount = 0;
    std::int64_t pixels = 0;
    if (overlayChanged) {
        pixels += AddChanged(s, shown.overlayBox);
    } else {
        next.overlayBox = shown.overlayBox;
    }
    for (int k = 0; k < sim::slotCount; ++k) {
        s.bubbleChanged[k] = !(next.bubbles[k] == shown.bubbles[k]);
        if (!s.bubbleChanged[k]) continue;
        // A bubble that moved a step: one box around both places is fewer boxes to test.
        const PixelBox& was = shown.bubbles[k].box;
        const PixelBox& is = next.bubbles[k].box;
        const PixelBox both = Union(was, is);
        if (both.Area() <= was.Area() + is.Area()) {
            pixels += AddChanged(s, both);
        } else {
            pixels += AddChanged(s, was);
            pixels += AddChanged(s, is);
        }
    }
    return pixels;
}

// Erase: box by box and unclipped: the boxes make up the area, and clipping to a region of
// many boxes costs Wine more than the drawing.
void EraseChangedArea(const Surface& s) {
    for (int i = 0; i < s.areaBoxCount; ++i) {
        const PixelBox& b = s.areaBoxes[i];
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
void RedrawTexts(Surface& s, bool overlayChanged, ClipState& clip) {
    FrameRecord& next = s.next;
    if (next.captionOn && Touches(s, next.captionBox)) {
        ClipToChangedArea(s, clip);
        DrawFrameText(s, Text::Caption);
    }
    if (!next.overlayOn) return;
    if (overlayChanged) {
        // Where the new text lands is known only once it is drawn: unclipped it lies over the
        // black field or the caption beneath it, as in the whole frame, and the bubbles it
        // reaches join the area to be drawn over it again, so the area's region is made anew.
        Unclip(s, clip);
        clip.regionMade = false;
        next.overlayBox = DrawAndMeasure(s, Text::Overlay);
        AddChanged(s, next.overlayBox);
    } else if (Touches(s, next.overlayBox)) {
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
        if (s.bubbleChanged[k]) {
            Unclip(s, clip);
            DrawBubble(s, d);
        } else if (Touches(s, d.box)) {
            ClipToChangedArea(s, clip);
            DrawBubble(s, d);
        }
    }
    Unclip(s, clip);
}

// Send: few boxes, as every copy to the window costs Wine far more than its pixels do.
void SendChangedArea(Surface& s) {
    GatherCopyBoxes(s);
    for (int i = 0; i < s.changedBoxCount; ++i) {
        const PixelBox& b = s.changedBoxes[i];
        BitBlt(s.windowDC, b.left, b.top, b.right - b.left, b.bottom - b.top, s.memoryDC, b.left, b.top, SRCCOPY);
    }
}

// Erases where the frame changed, redraws there every element that reaches it, in the whole
// frame's order, and copies that area to the window. Declines (false, nothing touched) when
// the whole frame is simpler: the caption changed, or too much changed.
bool DrawChangedPart(Surface& s) {
    if (s.changedArea == nullptr || s.boxArea == nullptr || !CaptionKept(s)) return false;
    const bool overlayChanged = OverlayChanged(s.next, s.shown);
    const std::int64_t pixels = GatherChangedArea(s, overlayChanged);
    if (pixels * changedShareDenominator > std::int64_t{s.frameWidth} * s.frameHeight) return false;
    s.lastFrameWhole = false;
    if (pixels == 0 && !overlayChanged) {  // the frame on the window is this one
        s.changedBoxCount = 0;
        return true;
    }
    EraseChangedArea(s);
    ClipState clip;
    RedrawTexts(s, overlayChanged, clip);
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
