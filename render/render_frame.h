// Composes the frames of a world off screen and puts them on a window's surface.
#pragma once

#include <windows.h>

#include "render/surface.h"
#include "sim/world.h"

// Brings the surface's window to the frame of the world as it stands, as if the whole frame
// had been drawn afresh: black field, the text overlays, the bubbles in slot order, of the
// part of the world the surface views. The composed frame is kept between calls; when little
// has changed only the boxes where the last frame drew and this one draws are erased,
// redrawn and copied to the window. Ticks without a frame in between are fine: the record is
// of the last frame drawn. Between calls the memory DC holds again the bitmap, pen and
// clipping it held before, so the shell may delete it at any time. If the frame bitmap cannot
// be made, the memory DC is deleted and set to null, and every later frame returns at once.
void RenderFrame(Surface& s, const sim::World& w);

// Makes the next frame draw and copy the whole frame, whatever the surface keeps: for when
// the window may no longer show the last frame (the display was off meanwhile).
void RedrawWholeFrameNext(Surface& s);

// Copies the part of the surface's last frame that lies within area (client coordinates) to
// dc; nothing when no frame has been drawn since the kept objects were made. The paint
// handlers use it to make a window that was covered whole again.
void CopyShownFrame(const Surface& s, HDC dc, const RECT& area);
