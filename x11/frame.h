// Composes the frames of a world in a pixmap kept for the window and puts on the window only
// what changed since the last frame: the boxes where bubbles or texts were and are now.
#pragma once

#include <X11/Xlib.h>

#include "sim/world.h"
#include "x11/pixel_format.h"
#include "x11/target.h"
#include "x11/texts.h"

// What one bubble puts into a frame. Two equal looks draw the same pixels, which is how a
// frame tells what changed.
struct BubbleLook {
    bool outline = false;  // the outline can be drawn and reaches the frame
    short left = 0, top = 0;
    unsigned short arcWidth = 0, arcHeight = 0;  // as X draws arcs: one pixel less than across
    unsigned long pixel = 0;
    bool glint = false;
    short glintX = 0, glintY = 0;
    unsigned short glintWidth = 0, glintHeight = 0;
    XRectangle box{};  // every frame pixel the bubble sets, within the frame; empty when none

};

bool SameLook(const BubbleLook& a, const BubbleLook& b);

// Room for the changed boxes of one frame: each slot's old and new box, the texts' boxes.
constexpr int maxChangedBoxes = 2 * sim::slotCount + 2 * textBoxCount;

struct Frame {
    Display* display = nullptr;
    Window window = 0;
    int depth = 0;
    PixelFormat format;
    int width = 0, height = 0;            // the window's size, and of the pixmaps
    int frameWidth = 0, frameHeight = 0;  // the part that shows the world: the smaller of both
    Pixmap back = 0;    // the composed frame as the window shows it
    Pixmap layer = 0;   // black with the texts: what every changed box starts from
    Pixmap glint = 0;
    GC drawGc = nullptr;  // clipped to the changed boxes of the frame being drawn
    GC copyGc = nullptr;  // unclipped, for copies to the window and for black fills
    Texts texts;
    BubbleLook shown[sim::slotCount];
    bool wholeNext = true;
    XRectangle changed[maxChangedBoxes];
};

// Makes the kept objects for the target's window; false when the fonts cannot be opened.
bool OpenFrame(Frame& f, const Target& t, Colormap colormap);
void CloseFrame(Frame& f);

// Pixmaps for the window's (new) size; the next frame is drawn whole.
void LayOutFrame(Frame& f, int width, int height);

// Brings the window to the frame of the world as it stands: black field, the texts, the
// bubbles in slot order. fps: the frame-rate text, or null.
void RenderFrame(Frame& f, const sim::World& w, const char* fps);

// Gives a part of the window that was covered its last frame back (Expose).
void RepaintFrame(Frame& f, int x, int y, int width, int height);

// Slot b of the world as the frame draws it.
BubbleLook LookOfBubble(const sim::Bubble& b, const sim::World& w, const PixelFormat& format, int frameWidth,
                        int frameHeight);
