// Composes the frames of the world off screen and puts them on the window.
#pragma once

#include <windows.h>

// Brings the window to the frame of the global world as it stands, as if the whole frame
// had been drawn afresh: black field, the text overlays, the bubbles in slot order.
// The composed frame is kept between calls; when little has changed only the boxes where
// the last frame drew and this one draws are erased, redrawn and copied to windowDC.
// Ticks without a frame in between are fine: the record is of the last frame drawn.
// Between calls memoryDC holds again the bitmap, pen and clipping it held before, so the
// shell may delete it at any time. If the frame bitmap cannot be made, memoryDC is
// deleted and set to null, and every later frame returns at once.
void RenderFrame();

// Makes the next RenderFrame draw and copy the whole frame, whatever it keeps: for when the
// window may no longer show the last frame (the display was off meanwhile).
void RedrawWholeFrameNext();

// Copies the part of the last frame that lies within area (client coordinates) to dc;
// nothing when no frame has been drawn since the kept objects were made. The paint
// handlers use it to make a window that was covered whole again.
void CopyShownFrame(HDC dc, const RECT& area);

// Releases what the renderer keeps for the window's life (frame bitmap, glint and its
// DC, the changed-area regions) and forgets the last frame; called by the shell when the
// run stops, before memoryDC is deleted. Safe to call more than once and after a failed frame.
void ReleaseFrameObjects();
