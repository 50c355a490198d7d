// Composes one frame of the world off screen and copies it to the window.
#pragma once

// Draws the global world into memoryDC and copies it to windowDC in one BitBlt.
// The frame bitmap and the glint are made at the first frame and kept; between frames
// memoryDC holds again the bitmap and pen it held before, so the shell may delete it
// at any time. If the frame bitmap cannot be made, memoryDC is deleted and set to
// null, and every later frame returns at once.
void RenderFrame();

// Releases what the renderer keeps for the window's life (frame bitmap, glint);
// called by the shell when the run stops, before memoryDC is deleted. Safe to call
// more than once and after a failed frame.
void ReleaseFrameObjects();
