// The changed area: which boxes differ between two records, and the same area in fewer boxes.
#include "picture/changed_area.h"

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

// Adds a box and returns the pixels it adds.
std::int64_t Add(ChangedArea& a, const PixelBox& b) {
    if (b.Empty() || a.count == changedBoxesMax) return 0;
    a.boxes[a.count++] = b;
    return b.Area();
}

// Each slot that changed: where it was and where it is, as one box when that is no larger
// (a bubble that moved a step), for fewer boxes to test. Returns the pixels added.
std::int64_t AddChangedBubbles(ChangedArea& a, const FrameRecord& shown, const FrameRecord& next) {
    std::int64_t pixels = 0;
    for (int k = 0; k < sim::slotCount; ++k) {
        a.bubbleChanged[k] = !(next.bubbles[k] == shown.bubbles[k]);
        if (!a.bubbleChanged[k]) continue;
        const PixelBox& was = shown.bubbles[k].box;
        const PixelBox& is = next.bubbles[k].box;
        const PixelBox both = Union(was, is);
        if (both.Area() <= was.Area() + is.Area()) {
            pixels += Add(a, both);
        } else {
            pixels += Add(a, was);
            pixels += Add(a, is);
        }
    }
    return pixels;
}

}  // namespace

bool GatherChangedArea(ChangedArea& a, const FrameRecord& shown, FrameRecord& next, std::int32_t frameWidth,
                       std::int32_t frameHeight) {
    a.count = 0;
    // Where a new caption lands is known only once it is drawn, and it seldom changes.
    if (!SameCaption(shown, next)) return false;
    next.captionBox = shown.captionBox;
    a.overlayChanged = !SameOverlay(shown, next);
    std::int64_t pixels = 0;
    if (a.overlayChanged) {
        pixels += Add(a, shown.overlayBox);
    } else {
        next.overlayBox = shown.overlayBox;
    }
    pixels += AddChangedBubbles(a, shown, next);
    return pixels * changedShareDenominator <= std::int64_t{frameWidth} * frameHeight;
}

void AddChangedBox(ChangedArea& a, const PixelBox& b) {
    Add(a, b);
}

// Tested box against box: few boxes, and no region to build.
bool TouchesChangedArea(const ChangedArea& a, const PixelBox& b) {
    for (int i = 0; i < a.count; ++i) {
        if (Meet(a.boxes[i], b)) return true;
    }
    return false;
}

int GatherCopyBoxes(const ChangedArea& a, PixelBox (&copies)[changedBoxesMax]) {
    int count = 0;
    for (int i = 0; i < a.count; ++i) {
        PixelBox b = a.boxes[i];
        // A joined box may now reach others gathered before: look again until none joins.
        for (bool joined = true; joined;) {
            joined = false;
            for (int j = 0; j < count; ++j) {
                const PixelBox both = Union(b, copies[j]);
                if (both.Area() - b.Area() - copies[j].Area() <= copyCallPixels) {
                    b = both;
                    copies[j] = copies[--count];
                    joined = true;
                    break;
                }
            }
        }
        copies[count++] = b;
    }
    return count;
}
