// The frame renderer: kept pixmaps, a frame drawn only in the boxes that changed, and those
// boxes copied to the window. Nothing is made per frame; no round trip to the server.
#include "x11/frame.h"

#include <algorithm>
#include <cstdint>

#include "picture/glint_art.h"
#include "x11/glint.h"

namespace {

constexpr std::int64_t coordMin = -32768;  // the protocol's coordinates are 16-bit
constexpr std::int64_t coordMax = 32767;

// A box of the frame, which lies within the window and so within the protocol's coordinates.
XRectangle ToRectangle(const PixelBox& b) {
    return {static_cast<short>(b.left), static_cast<short>(b.top), static_cast<unsigned short>(b.right - b.left),
            static_cast<unsigned short>(b.bottom - b.top)};
}

// The changed area as it stands, in f.clip; returns how many rectangles.
int AreaRectangles(XFrame& f) {
    for (int i = 0; i < f.area.count; ++i) {
        f.clip[i] = ToRectangle(f.area.boxes[i]);
    }
    return f.area.count;
}

// XDrawArc of the described rectangle, whose width and height it takes one pixel less than
// across. An outline too large for the protocol's coordinates is not drawn: no pixel of such
// a circle falls near enough to the frame's corner to matter on any screen there is.
void DrawOutline(XFrame& f, const BubbleDrawing& d) {
    const std::int64_t left = std::min(d.left, d.right), right = std::max(d.left, d.right);
    const std::int64_t top = std::min(d.top, d.bottom), bottom = std::max(d.top, d.bottom);
    if (left >= right || top >= bottom || left < coordMin || top < coordMin || right > coordMax ||
        bottom > coordMax) {
        return;
    }
    XSetForeground(f.display, f.drawGc, PixelOf(f.format, d.colour));
    XDrawArc(f.display, f.back, f.drawGc, static_cast<int>(left), static_cast<int>(top),
             static_cast<unsigned>(right - left - 1), static_cast<unsigned>(bottom - top - 1), 0, 360 * 64);
}

void DrawBubble(XFrame& f, const BubbleDrawing& d) {
    if (d.outline) DrawOutline(f, d);
    if (d.glint) {
        XCopyArea(f.display, f.glint, f.back, f.drawGc, 0, 0, static_cast<unsigned>(d.glintWidth),
                  static_cast<unsigned>(d.glintHeight), d.glintX, d.glintY);
    }
}

// Every text of the next frame onto the layer, in the whole frame's order, measured into the
// record (the frame rate into the texts' own box).
void DrawTexts(XFrame& f) {
    FrameRecord& next = f.next;
    const PixelBox& layout = next.textArea;
    Texts& t = f.texts;
    const int w = f.frameWidth, h = f.frameHeight;
    next.captionBox = next.captionOn ? DrawCaptionText(t, layout, w, h) : PixelBox{};
    next.overlayBox = next.overlayOn ? DrawOverlayText(t, next.overlayText, layout, w, h) : PixelBox{};
    t.fpsBox = t.fps[0] != '\0' ? DrawFpsText(t, layout, w, h) : PixelBox{};
}

// The layer brought to the next frame's texts: where the texts were is erased and every text
// drawn again, as a text drawn over itself would not keep its pixels. What changed on the layer
// joins the area: the overlay's new box (its old one is there already) and the frame rate's
// boxes; a text drawn again where it was sets the same pixels. A whole frame's area is all of it.
void RedrawTextLayer(XFrame& f, bool fpsChanged) {
    const PixelBox oldFps = f.texts.fpsBox;
    for (const PixelBox& b : {f.shown.captionBox, f.shown.overlayBox, oldFps}) {
        if (b.Empty()) continue;
        XFillRectangle(f.display, f.layer, f.copyGc, b.left, b.top, static_cast<unsigned>(b.right - b.left),
                       static_cast<unsigned>(b.bottom - b.top));
    }
    DrawTexts(f);
    if (f.area.overlayChanged) AddChangedBox(f.area, f.next.overlayBox);
    if (fpsChanged) {
        AddChangedBox(f.area, oldFps);
        AddChangedBox(f.area, f.texts.fpsBox);
    }
    f.layerNew = false;
}

bool LayerHoldsTexts(const XFrame& f) {
    return !f.next.captionBox.Empty() || !f.next.overlayBox.Empty() || !f.texts.fpsBox.Empty();
}

// Every box of the area starts from the text layer (black with the texts), then the bubbles
// that reach into it are drawn over it in slot order, clipped to the area. A bubble that
// changed lies within the area (its boxes are part of it).
void DrawArea(XFrame& f) {
    const int n = AreaRectangles(f);
    XSetClipRectangles(f.display, f.drawGc, 0, 0, f.clip, n, Unsorted);
    if (LayerHoldsTexts(f)) {
        XCopyArea(f.display, f.layer, f.back, f.drawGc, 0, 0, static_cast<unsigned>(f.frameWidth),
                  static_cast<unsigned>(f.frameHeight), 0, 0);
    } else {
        XFillRectangles(f.display, f.back, f.copyGc, f.clip, n);  // the layer is all black
    }
    for (const BubbleDrawing& d : f.next.bubbles) {
        if (TouchesChangedArea(f.area, d.box)) DrawBubble(f, d);
    }
}

void SendWholeFrame(XFrame& f) {
    // The rest of a larger window is black, as the preview's class background on Windows.
    XCopyArea(f.display, f.back, f.window, f.copyGc, 0, 0, static_cast<unsigned>(f.windowWidth),
              static_cast<unsigned>(f.windowHeight), 0, 0);
}

void SendChangedArea(XFrame& f) {
    PixelBox copies[changedBoxesMax];
    const int n = GatherCopyBoxes(f.area, copies);
    for (int i = 0; i < n; ++i) {
        const PixelBox& b = copies[i];
        XCopyArea(f.display, f.back, f.window, f.copyGc, b.left, b.top, static_cast<unsigned>(b.right - b.left),
                  static_cast<unsigned>(b.bottom - b.top), b.left, b.top);
    }
}

void FreePixmaps(XFrame& f) {
    if (f.back != 0) XFreePixmap(f.display, f.back);
    if (f.layer != 0) XFreePixmap(f.display, f.layer);
    f.back = f.layer = 0;
}

}  // namespace

bool OpenFrame(XFrame& f, const Target& t, Colormap colormap) {
    f.display = t.display;
    f.window = t.window;
    f.depth = t.depth;
    f.format = ReadPixelFormat(t.visual, t.depth);
    f.glint = MakeGlintPixmap(f.display, f.window, f.depth, f.format);
    f.drawGc = XCreateGC(f.display, f.window, 0, nullptr);
    XGCValues v{};
    v.foreground = PixelOf(f.format, 0x000000);
    v.graphics_exposures = False;  // copies between our own pixmaps and out of them need no events
    f.copyGc = XCreateGC(f.display, f.window, GCForeground | GCGraphicsExposures, &v);
    XSetGraphicsExposures(f.display, f.drawGc, False);
    return OpenTexts(f.texts, f.display, t.visual, colormap);
}

void CloseFrame(XFrame& f) {
    if (f.display == nullptr) return;
    CloseTexts(f.texts);
    FreePixmaps(f);
    if (f.glint != 0) XFreePixmap(f.display, f.glint);
    if (f.drawGc != nullptr) XFreeGC(f.display, f.drawGc);
    if (f.copyGc != nullptr) XFreeGC(f.display, f.copyGc);
    f.glint = 0;
    f.drawGc = f.copyGc = nullptr;
}

void LayOutFrame(XFrame& f, int width, int height) {
    FreePixmaps(f);
    f.windowWidth = std::max(width, 1);
    f.windowHeight = std::max(height, 1);
    const unsigned w = static_cast<unsigned>(f.windowWidth), h = static_cast<unsigned>(f.windowHeight);
    f.back = XCreatePixmap(f.display, f.window, w, h, static_cast<unsigned>(f.depth));
    f.layer = XCreatePixmap(f.display, f.window, w, h, static_cast<unsigned>(f.depth));
    XFillRectangle(f.display, f.back, f.copyGc, 0, 0, w, h);
    XFillRectangle(f.display, f.layer, f.copyGc, 0, 0, w, h);
    AttachTextLayer(f.texts, f.layer);
    f.layerNew = true;
    f.wholeNext = true;
}

void RenderXFrame(XFrame& f, const sim::World& w, const char* fps) {
    // The world's field within the window; a preview's window may be larger than its world.
    f.frameWidth = std::min(f.windowWidth, std::max(w.screenWidth, 0));
    f.frameHeight = std::min(f.windowHeight, std::max(w.screenHeight, 0));
    const FrameView view{0, 0, f.frameWidth, f.frameHeight, sim::baseDpi};
    RecordFrame(f.next, w, view, GlintSize{glintArtWidth, glintArtHeight}, true);
    f.next.textArea = PixelBox{0, 0, f.windowWidth, f.windowHeight};
    const bool fpsChanged = TakeFpsText(f.texts, fps);
    const bool textsChanged =
        fpsChanged || f.layerNew || !SameCaption(f.shown, f.next) || !SameOverlay(f.shown, f.next);
    const bool whole = f.wholeNext || !GatherChangedArea(f.area, f.shown, f.next, f.frameWidth, f.frameHeight);
    if (whole) {
        f.area.count = 0;
        AddChangedBox(f.area, PixelBox{0, 0, f.frameWidth, f.frameHeight});
    }
    if (textsChanged) {
        RedrawTextLayer(f, fpsChanged);
    } else {
        f.next.captionBox = f.shown.captionBox;
        f.next.overlayBox = f.shown.overlayBox;
    }
    if (whole || !NothingChanged(f.area)) DrawArea(f);
    if (whole) {
        SendWholeFrame(f);
    } else {
        SendChangedArea(f);
    }
    f.shown = f.next;
    f.wholeNext = false;
    XFlush(f.display);
}

void RepaintFrame(XFrame& f, int x, int y, int width, int height) {
    if (f.back == 0) return;
    XCopyArea(f.display, f.back, f.window, f.copyGc, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
}
