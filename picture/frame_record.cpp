// Recording a frame: the texts' flags and words, and each slot's drawing.
#include "picture/frame_record.h"

#include <cstring>

void RecordFrame(FrameRecord& f, const sim::World& w, const FrameView& view, GlintSize glint, bool textsShown) {
    f.captionOn = textsShown && w.captionOn == 1;
    f.overlayOn = textsShown && w.testOverlayOn == 1;
    // The front end fills this in after the call and before the records are compared, as both
    // texts' comparisons read it.
    f.textArea = PixelBox{};
    f.overlayText[0] = '\0';
    if (f.overlayOn) FormatTestOverlay(w, f.overlayText, sizeof f.overlayText);
    f.captionBox = PixelBox{};
    f.overlayBox = PixelBox{};
    const int drawn = sim::DrawnSlotCount(w);
    for (int k = 0; k < sim::slotCount; ++k) {
        // Slots past the drawn ones are reset, so a bubble that left play differs from its shown
        // record and gets erased.
        f.bubbles[k] = k < drawn ? DescribeBubble(w.bubbles[k], w, glint, view) : BubbleDrawing{};
    }
}

// The boxes stay out of the comparison: the next frame's is still empty at this point.
bool SameCaption(const FrameRecord& a, const FrameRecord& b) {
    return a.captionOn == b.captionOn && (!a.captionOn || a.textArea == b.textArea);
}

bool SameOverlay(const FrameRecord& a, const FrameRecord& b) {
    return a.overlayOn == b.overlayOn &&
           (!a.overlayOn || (a.textArea == b.textArea && std::strcmp(a.overlayText, b.overlayText) == 0));
}
