// Composes the frames of a world, as picture/ records them, in a pixmap kept for the window
// and puts on the window only what changed since the last frame.
#pragma once

#include <X11/Xlib.h>

#include "picture/changed_area.h"
#include "picture/frame_record.h"
#include "sim/world.h"
#include "x11/pixel_format.h"
#include "x11/target.h"
#include "x11/texts.h"

// The Xlib drawing state of one window.
struct XFrame {
    Display* display = nullptr;
    Window window = 0;
    int depth = 0;
    PixelFormat format;
    int windowWidth = 0, windowHeight = 0;  // the window's size, and the pixmap's
    // The frame: the part of the world the window shows, in the window's pixels from its
    // top-left corner (a preview's window may be larger, the rest black, or smaller).
    int frameWidth = 0, frameHeight = 0;
    Pixmap back = 0;   // the composed frame as the window shows it
    Pixmap layer = 0;  // black with the texts: what every changed box starts from
    bool layerNew = true;  // made for a new size, without the texts yet
    Pixmap glint = 0;
    GC drawGc = nullptr;  // clipped to the changed area of the frame being drawn
    GC copyGc = nullptr;  // unclipped, for copies to the window and for black fills
    Texts texts;
    FrameRecord shown;  // the frame on the pixmap and the window
    FrameRecord next;   // the one being made
    ChangedArea area;
    bool wholeNext = true;
    XRectangle clip[changedBoxesMax];  // the changed area as X rectangles, for clip lists
};

// Makes the kept objects for the target's window; false when the fonts cannot be opened.
bool OpenFrame(XFrame& f, const Target& t, Colormap colormap);
void CloseFrame(XFrame& f);

// Pixmaps for the window's (new) size; the next frame is drawn whole.
void LayOutFrame(XFrame& f, int width, int height);

// Brings the window to the frame of the world as it stands: black field, the texts, the
// bubbles in slot order. fps: the frame-rate text, or null.
void RenderXFrame(XFrame& f, const sim::World& w, const char* fps);

// Gives a part of the window that was covered its last frame back (Expose).
void RepaintFrame(XFrame& f, int x, int y, int width, int height);
