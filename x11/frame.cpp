// The frame renderer: a kept pixmap, a frame drawn only in the boxes that changed, and those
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

enum class Text { Caption, Overlay, Fps };

bool TextOn(const XFrame& f, Text text) {
    if (text == Text::Caption) return f.next.captionOn;
    if (text == Text::Overlay) return f.next.overlayOn;
    return f.texts.fps[0] != '\0';
}

// Where the text set its pixels: in the next frame's record, or this program's own.
PixelBox& TextBox(XFrame& f, Text text) {
    if (text == Text::Caption) return f.next.captionBox;
    if (text == Text::Overlay) return f.next.overlayBox;
    return f.texts.fpsBox;
}

PixelBox DrawFrameText(XFrame& f, Text text) {
    const PixelBox& layout = f.next.textArea;
    if (text == Text::Caption) return DrawCaptionText(f.texts, layout, f.frameWidth, f.frameHeight);
    if (text == Text::Overlay) return DrawOverlayText(f.texts, f.next.overlayText, layout, f.frameWidth, f.frameHeight);
    return DrawFpsText(f.texts, layout, f.frameWidth, f.frameHeight);
}

// A text that changed is drawn whole within the frame, and its box joins the area; one that
// stayed is drawn where the area reaches it, clipped to the area as it stands.
void RedrawText(XFrame& f, Text text, bool changed) {
    PixelBox& box = TextBox(f, text);
    if (!TextOn(f, text)) {
        box = PixelBox{};
    } else if (changed) {
        const XRectangle frame = ToRectangle(PixelBox{0, 0, f.frameWidth, f.frameHeight});
        ClipTexts(f.texts, &frame, 1);
        box = DrawFrameText(f, text);
        AddChangedBox(f.area, box);
    } else if (TouchesChangedArea(f.area, box)) {
        ClipTexts(f.texts, f.clip, AreaRectangles(f));
        DrawFrameText(f, text);
    }
}

struct TextChanges {
    bool caption, overlay, fps;
};

// Erases the changed area, then draws there every element that reaches it, in the whole
// frame's order: the texts, then the bubbles, clipped to the area. A bubble that changed lies
// within the area (its boxes are part of it).
void DrawArea(XFrame& f, TextChanges changed) {
    XFillRectangles(f.display, f.back, f.copyGc, f.clip, AreaRectangles(f));
    RedrawText(f, Text::Caption, changed.caption);
    RedrawText(f, Text::Overlay, changed.overlay);
    RedrawText(f, Text::Fps, changed.fps);
    XSetClipRectangles(f.display, f.drawGc, 0, 0, f.clip, AreaRectangles(f), Unsorted);
    for (const BubbleDrawing& d : f.next.bubbles) {
        if (TouchesChangedArea(f.area, d.box)) DrawBubble(f, d);
    }
}

void DrawWholeFrame(XFrame& f) {
    f.area.count = 0;
    AddChangedBox(f.area, PixelBox{0, 0, f.frameWidth, f.frameHeight});
    DrawArea(f, TextChanges{true, true, true});
    // The rest of a larger window is black, as the preview's class background on Windows.
    XCopyArea(f.display, f.back, f.window, f.copyGc, 0, 0, static_cast<unsigned>(f.windowWidth),
              static_cast<unsigned>(f.windowHeight), 0, 0);
}

// The area the records tell, with the frame rate's box when it changed; the rate lies over the
// overlay and so goes anew with it.
void DrawChangedPart(XFrame& f, bool fpsChanged) {
    fpsChanged = fpsChanged || f.area.overlayChanged;
    if (fpsChanged) AddChangedBox(f.area, f.texts.fpsBox);
    if (NothingChanged(f.area) && !fpsChanged) return;
    DrawArea(f, TextChanges{false, f.area.overlayChanged, fpsChanged});
    PixelBox copies[changedBoxesMax];
    const int n = GatherCopyBoxes(f.area, copies);
    for (int i = 0; i < n; ++i) {
        const PixelBox& b = copies[i];
        XCopyArea(f.display, f.back, f.window, f.copyGc, b.left, b.top, static_cast<unsigned>(b.right - b.left),
                  static_cast<unsigned>(b.bottom - b.top), b.left, b.top);
    }
}

void FreePixmap(XFrame& f) {
    if (f.back != 0) XFreePixmap(f.display, f.back);
    f.back = 0;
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
    FreePixmap(f);
    if (f.glint != 0) XFreePixmap(f.display, f.glint);
    if (f.drawGc != nullptr) XFreeGC(f.display, f.drawGc);
    if (f.copyGc != nullptr) XFreeGC(f.display, f.copyGc);
    f.glint = 0;
    f.drawGc = f.copyGc = nullptr;
}

void LayOutFrame(XFrame& f, int width, int height) {
    FreePixmap(f);
    f.windowWidth = std::max(width, 1);
    f.windowHeight = std::max(height, 1);
    const unsigned w = static_cast<unsigned>(f.windowWidth), h = static_cast<unsigned>(f.windowHeight);
    f.back = XCreatePixmap(f.display, f.window, w, h, static_cast<unsigned>(f.depth));
    XFillRectangle(f.display, f.back, f.copyGc, 0, 0, w, h);
    AttachTexts(f.texts, f.back);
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
    if (f.wholeNext || !GatherChangedArea(f.area, f.shown, f.next, f.frameWidth, f.frameHeight)) {
        DrawWholeFrame(f);
    } else {
        DrawChangedPart(f, fpsChanged);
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
