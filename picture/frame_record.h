// The record of one frame: everything that decides its pixels, element by element in drawing
// order. A front end keeps the record of the frame it shows beside the one it makes next;
// what differs between the two is where it draws (picture/changed_area.h).
#pragma once

#include "picture/bubble_drawing.h"
#include "picture/pixel_box.h"
#include "picture/texts.h"
#include "sim/world.h"

struct FrameRecord {
    bool captionOn = false;
    bool overlayOn = false;
    // Where the texts are laid out: the window's area, which may reach beyond the frame (a
    // preview window larger than its world). The front end sets it when a text is on; texts
    // clip at the frame's edges.
    PixelBox textArea;
    char overlayText[overlayTextSize] = {};
    // The frame pixels each text set, as the front end measured them when it drew them in its
    // fonts; empty until then, and for a text that is off.
    PixelBox captionBox;
    PixelBox overlayBox;
    BubbleDrawing bubbles[sim::slotCount];
};

// The next frame of world w as the view shows it: the texts when they are this frame's to show
// (textsShown) and their flags are on, the overlay's text formatted, and every slot's drawing
// (those not in play draw nothing). glint: the size of the glint's art as the front end has
// it, 0 x 0 while it has none. textArea and the text boxes start empty.
void RecordFrame(FrameRecord& f, const sim::World& w, const FrameView& view, GlintSize glint, bool textsShown);

// Whether the caption, or the overlay, of two frames sets the same pixels.
bool SameCaption(const FrameRecord& a, const FrameRecord& b);
bool SameOverlay(const FrameRecord& a, const FrameRecord& b);
