// What drawing into one window needs: the window, its DCs, the kept frame objects and the
// records of the frame shown and the frame being made. One per window; the shell opens it
// when the window is made and closes it when the window's run stops.
#pragma once

#include <windows.h>

#include <cstdint>

#include "picture/bubble_drawing.h"
#include "picture/changed_area.h"
#include "picture/frame_record.h"
#include "picture/pixel_box.h"
#include "render/display_scale.h"
#include "sim/world.h"

struct Surface {
    HWND window = nullptr;
    HDC windowDC = nullptr;  // GetDC of the window when the surface opens, released when it closes
    HDC memoryDC = nullptr;  // off-screen DC compatible with windowDC; null once deleted

    // Which part of the world the window shows: the world point at the frame's top-left
    // corner and the frame's size; a size of 0 takes the world's.
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    bool textsShown = true;  // the caption and the test overlay belong to this window
    // The DPI of the window's monitor: the world and the view above are in logical pixels,
    // the frame in the window's own, each element at its logical place times dpi / 96.
    std::int32_t dpi = baseDpi;

    // Kept from the first frame until the surface is released: at 20 frames a second a new
    // window-sized bitmap, a reloaded glint and a device context per stamp would cost more
    // than the drawing.
    HBITMAP frameBitmap = nullptr;  // selected in memoryDC, with the DC pen, while it exists
    HGDIOBJ frameDCBitmap = nullptr;  // what frameBitmap displaced there
    HGDIOBJ frameDCPen = nullptr;     // what the DC pen displaced there
    // The frame: the part of the world the window shows, in the window's pixels from its
    // top-left corner (a preview's window may be larger); the size frameBitmap was made for.
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    HBITMAP glintBitmap = nullptr;
    HDC glintDC = nullptr;            // holds glintBitmap selected, the source of every stamp
    HGDIOBJ glintDCBitmap = nullptr;  // what glintBitmap displaced there
    GlintSize glintSize;              // of the glint's art, in logical pixels
    std::int32_t glintScale = 1;      // the factor glintBitmap holds the art enlarged by
    HFONT captionFont = nullptr;  // made at the first caption drawn, for fontDpi
    HFONT overlayFont = nullptr;  // likewise; none at the system's DPI, where the DC's own serves
    std::int32_t fontDpi = 0;
    HRGN changedArea = nullptr;  // this frame's erased and redrawn pixels, made when a clip needs it
    HRGN boxArea = nullptr;      // one box on its way into changedArea

    FrameRecord shown;             // the frame on the kept bitmap and the window
    FrameRecord next;              // the one being made
    bool shownValid = false;       // false until a frame is drawn on the current kept bitmap
    bool wholeFrameNext = false;   // the window may not show the last frame any more

    // What the last frame sent to the window: all of it, or these boxes (none when nothing
    // changed). A window that mirrors this one copies the same.
    bool lastFrameWhole = false;
    PixelBox changedBoxes[changedBoxesMax];
    int changedBoxCount = 0;
    // This frame's changed area exactly: the boxes erased and the box of a new overlay text.
    // changedBoxes covers it in fewer, larger boxes.
    ChangedArea area;
};

// Takes the window's DC and makes the memory DC; the frame objects come with the first frame.
// The surface starts empty: of what it held before, only the part of the world it shows, its
// texts flag and its DPI stay, and no handle it held is used or released any more.
void OpenSurface(Surface& s, HWND window);

// Every object of the surface, in the reverse order of their making: the kept frame objects,
// the memory DC unless the renderer already deleted it after a frame bitmap that could not be
// made, then the window's DC. Nothing else releases a part of a surface but the renderer,
// which makes a kept object anew through the functions below. Safe to call more than once.
void CloseSurface(Surface& s);

// What the surface keeps from its first frame for its window's life, in the reverse order of
// their making: the texts' fonts, the changed-area regions, the glint and its DC, the frame
// bitmap; the last frame is forgotten. The DCs stay. Safe to call more than once.
void ReleaseKeptObjects(Surface& s);

// The kept objects a frame needs, each made when it is first needed and kept: a frame bitmap
// of the given size, selected in the memory DC with the DC pen (false when it cannot be made:
// the memory DC and the kept objects then go, and nothing is drawn again); the glint at the
// surface's scale in a DC of its own (not drawn while it cannot be loaded); the changed-area
// regions (without them every frame is drawn whole); the texts' fonts at the surface's DPI.
bool EnsureFrameBitmap(Surface& s, std::int32_t width, std::int32_t height);
void EnsureGlint(Surface& s);
void EnsureRegions(Surface& s);
void EnsureCaptionFont(Surface& s);
void EnsureOverlayFont(Surface& s);

// The one way a memory DC goes: deleted (through the GDI seam) and set to null; nothing when
// it is already gone, so a second stop or a stop after a failed frame is harmless.
void DeleteMemoryDC(Surface& s);

// The frame's size for a world: the view's own, or the world's; in logical pixels.
std::int32_t ViewWidth(const Surface& s, const sim::World& w);
std::int32_t ViewHeight(const Surface& s, const sim::World& w);
