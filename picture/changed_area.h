// Where the next frame differs from the frame shown, as boxes of frame pixels, and how a front
// end brings its kept frame from the one to the other. Erased and drawn again in the whole
// frame's order, the boxes make the kept frame the next one:
//   1. GatherChangedArea; when it declines, draw the whole frame instead (black, the texts,
//      measuring their boxes into the record, the bubbles) and send all of it.
//   2. Erase every box of the area to black.
//   3. The caption where it touches the area, clipped to the area. The overlay: when it changed,
//      whole (clipped only to the frame), its box measured into the record and added to the
//      area with AddChangedBox; else where it touches the area, clipped to it.
//   4. Every bubble that changed, and every other one where it touches the area, clipped to it.
//   5. Send the area to the screen: as it is, or in the fewer boxes of GatherCopyBoxes.
// A front end that keeps its texts on a layer of their own (black with the texts) copies the
// layer into the area for steps 2 and 3; when a text changed it draws the layer's texts anew,
// and the changed text's new box joins the area. A text of the front end's own above the
// overlay (the X11 program's frame rate) goes as the overlay does, its old box joining too.
#pragma once

#include <cstdint>

#include "picture/frame_record.h"
#include "picture/pixel_box.h"
#include "sim/world.h"

// Room for one frame's boxes: each slot's old and new box, and the old and new boxes of two
// texts, the overlay and a front end's own line.
constexpr int changedBoxesMax = 2 * sim::slotCount + 4;

struct ChangedArea {
    PixelBox boxes[changedBoxesMax];  // none empty; they may overlap
    int count = 0;
    bool overlayChanged = false;
    bool bubbleChanged[sim::slotCount] = {};
};

// The area where next differs from shown as far as the records tell: the shown overlay's box
// when the overlay changed, and the old and new box of each slot that changed. The texts that
// stayed keep their boxes in next. False when the whole frame is simpler: the caption changed,
// or the area holds more than half of the frame's pixels.
bool GatherChangedArea(ChangedArea& a, const FrameRecord& shown, FrameRecord& next, std::int32_t frameWidth,
                       std::int32_t frameHeight);

// Whether the frame shown is the next one already: nothing to draw or send.
inline bool NothingChanged(const ChangedArea& a) {
    return a.count == 0 && !a.overlayChanged;
}

// A box joins the area, an empty one not.
void AddChangedBox(ChangedArea& a, const PixelBox& b);

// Whether b shares a pixel with the area.
bool TouchesChangedArea(const ChangedArea& a, const PixelBox& b);

// The area in fewer, larger boxes for the copies to the screen, each of which costs far more
// than its pixels: a box joins another when the box around both is not much larger. Copying
// more of the kept frame than changed shows the same pixels. Returns how many.
int GatherCopyBoxes(const ChangedArea& a, PixelBox (&copies)[changedBoxesMax]);
