// The frame renderer: kept pixmaps, a frame drawn only in the boxes that changed, and those
// boxes copied to the window. Nothing is made per frame; no round trip to the server.
#include "x11/frame.h"

#include <algorithm>
#include <cstdint>

#include "x11/glint.h"

namespace {

constexpr std::int64_t coordMin = -32768;  // the protocol's coordinates are 16-bit
constexpr std::int64_t coordMax = 32767;

struct Box64 {
    std::int64_t left, top, right, bottom;  // right and bottom exclusive
};

bool Fits(const Box64& b) {
    return b.left >= coordMin && b.top >= coordMin && b.right <= coordMax && b.bottom <= coordMax;
}

bool Reaches(const Box64& b, int width, int height) {
    return b.right > 0 && b.bottom > 0 && b.left < width && b.top < height && b.left < b.right && b.top < b.bottom;
}

Box64 Clipped(Box64 b, int width, int height) {
    return {std::max<std::int64_t>(b.left, 0), std::max<std::int64_t>(b.top, 0),
            std::min<std::int64_t>(b.right, width), std::min<std::int64_t>(b.bottom, height)};
}

XRectangle ToRectangle(const Box64& b) {
    return {static_cast<short>(b.left), static_cast<short>(b.top), static_cast<unsigned short>(b.right - b.left),
            static_cast<unsigned short>(b.bottom - b.top)};
}

bool Intersect(const XRectangle& a, const XRectangle& b) {
    return a.width != 0 && b.width != 0 && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

XRectangle Union(const XRectangle& a, const XRectangle& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {static_cast<short>(left), static_cast<short>(top), static_cast<unsigned short>(right - left),
            static_cast<unsigned short>(bottom - top)};
}

// The boxes of this frame that differ from the last one's; all of the frame when it must be
// drawn whole.
int GatherChanges(Frame& f, const BubbleLook (&looks)[sim::slotCount], const sim::World& w, const char* fps) {
    int n = UpdateTexts(f.texts, f.layer, f.copyGc, w, fps, f.changed);
    if (f.wholeNext) {
        f.changed[0] = {0, 0, static_cast<unsigned short>(f.frameWidth), static_cast<unsigned short>(f.frameHeight)};
        return f.frameWidth > 0 && f.frameHeight > 0 ? 1 : 0;
    }
    for (int k = 0; k < sim::slotCount; ++k) {
        if (SameLook(looks[k], f.shown[k])) continue;
        const XRectangle& was = f.shown[k].box;
        const XRectangle& is = looks[k].box;
        // A bubble moves a pixel a tick: where it was and where it is make one box, and the
        // server clips and copies half as many.
        if (Intersect(was, is)) {
            f.changed[n++] = Union(was, is);
            continue;
        }
        if (was.width != 0) f.changed[n++] = was;
        if (is.width != 0) f.changed[n++] = is;
    }
    // The texts' boxes lie in the window; only the frame's part of them is drawn.
    for (int i = 0; i < n; ++i) {
        const XRectangle& r = f.changed[i];
        const Box64 b = Clipped({r.x, r.y, std::int64_t{r.x} + r.width, std::int64_t{r.y} + r.height},
                                f.frameWidth, f.frameHeight);
        f.changed[i] = b.left < b.right && b.top < b.bottom ? ToRectangle(b) : XRectangle{};
    }
    return n;
}

bool TouchesChanges(const XRectangle& box, const XRectangle* changed, int n) {
    for (int i = 0; i < n; ++i) {
        if (Intersect(box, changed[i])) return true;
    }
    return false;
}

// Every changed box starts from the text layer (black with the texts), then the bubbles
// that reach into one are drawn over it in slot order, clipped to the changed boxes.
void DrawChanges(Frame& f, const BubbleLook (&looks)[sim::slotCount], int drawn, int n) {
    XSetClipRectangles(f.display, f.drawGc, 0, 0, f.changed, n, Unsorted);
    if (TextsShown(f.texts)) {
        XCopyArea(f.display, f.layer, f.back, f.drawGc, 0, 0, static_cast<unsigned>(f.frameWidth),
                  static_cast<unsigned>(f.frameHeight), 0, 0);
    } else {
        XFillRectangles(f.display, f.back, f.copyGc, f.changed, n);  // the layer is all black
    }
    for (int k = 0; k < drawn; ++k) {
        const BubbleLook& b = looks[k];
        if (!TouchesChanges(b.box, f.changed, n)) continue;
        if (b.outline) {
            XSetForeground(f.display, f.drawGc, b.pixel);
            XDrawArc(f.display, f.back, f.drawGc, b.left, b.top, b.arcWidth, b.arcHeight, 0, 360 * 64);
        }
        if (b.glint) {
            XCopyArea(f.display, f.glint, f.back, f.drawGc, 0, 0, b.glintWidth, b.glintHeight, b.glintX, b.glintY);
        }
    }
    for (int i = 0; i < n; ++i) {
        const XRectangle& r = f.changed[i];
        if (r.width == 0) continue;
        XCopyArea(f.display, f.back, f.window, f.copyGc, r.x, r.y, r.width, r.height, r.x, r.y);
    }
}

void FreePixmaps(Frame& f) {
    if (f.back != 0) XFreePixmap(f.display, f.back);
    if (f.layer != 0) XFreePixmap(f.display, f.layer);
    f.back = f.layer = 0;
}

}  // namespace

bool SameLook(const BubbleLook& a, const BubbleLook& b) {
    return a.outline == b.outline && a.left == b.left && a.top == b.top && a.arcWidth == b.arcWidth &&
           a.arcHeight == b.arcHeight && a.pixel == b.pixel && a.glint == b.glint && a.glintX == b.glintX &&
           a.glintY == b.glintY && a.glintWidth == b.glintWidth && a.glintHeight == b.glintHeight &&
           a.box.x == b.box.x && a.box.y == b.box.y && a.box.width == b.box.width && a.box.height == b.box.height;
}

BubbleLook LookOfBubble(const sim::Bubble& b, const sim::World& w, const PixelFormat& format, int frameWidth,
                        int frameHeight) {
    BubbleLook look;
    const Box64 outline{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                        std::max(b.top, b.bottom)};
    const Box64 glint{std::int64_t{b.left} + w.glintOffset, std::int64_t{b.top} + w.glintOffset,
                      std::int64_t{b.left} + w.glintOffset + w.glintWidth,
                      std::int64_t{b.top} + w.glintOffset + w.glintHeight};
    Box64 box{coordMax, coordMax, coordMin, coordMin};
    // An outline too large for the protocol's coordinates is not drawn: no pixel of such
    // a circle falls near enough to the frame's corner to matter on any screen there is.
    if (Fits(outline) && Reaches(outline, frameWidth, frameHeight)) {
        look.outline = true;
        look.left = static_cast<short>(outline.left);
        look.top = static_cast<short>(outline.top);
        look.arcWidth = static_cast<unsigned short>(outline.right - outline.left - 1);
        look.arcHeight = static_cast<unsigned short>(outline.bottom - outline.top - 1);
        look.pixel = PixelOf(format, b.colour);
        box = outline;
    }
    if (w.glintWidth > 0 && w.glintHeight > 0 && Fits(glint) && Reaches(glint, frameWidth, frameHeight)) {
        look.glint = true;
        look.glintX = static_cast<short>(glint.left);
        look.glintY = static_cast<short>(glint.top);
        look.glintWidth = static_cast<unsigned short>(std::min(w.glintWidth, glintArtWidth));
        look.glintHeight = static_cast<unsigned short>(std::min(w.glintHeight, glintArtHeight));
        box = {std::min(box.left, glint.left), std::min(box.top, glint.top), std::max(box.right, glint.right),
               std::max(box.bottom, glint.bottom)};
    }
    if (look.outline || look.glint) look.box = ToRectangle(Clipped(box, frameWidth, frameHeight));
    return look;
}

bool OpenFrame(Frame& f, const Target& t, Colormap colormap) {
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

void CloseFrame(Frame& f) {
    if (f.display == nullptr) return;
    CloseTexts(f.texts);
    FreePixmaps(f);
    if (f.glint != 0) XFreePixmap(f.display, f.glint);
    if (f.drawGc != nullptr) XFreeGC(f.display, f.drawGc);
    if (f.copyGc != nullptr) XFreeGC(f.display, f.copyGc);
    f.glint = 0;
    f.drawGc = f.copyGc = nullptr;
}

void LayOutFrame(Frame& f, int width, int height) {
    FreePixmaps(f);
    f.width = std::max(width, 1);
    f.height = std::max(height, 1);
    const unsigned w = static_cast<unsigned>(f.width), h = static_cast<unsigned>(f.height);
    f.back = XCreatePixmap(f.display, f.window, w, h, static_cast<unsigned>(f.depth));
    f.layer = XCreatePixmap(f.display, f.window, w, h, static_cast<unsigned>(f.depth));
    XFillRectangle(f.display, f.back, f.copyGc, 0, 0, w, h);
    XFillRectangle(f.display, f.layer, f.copyGc, 0, 0, w, h);
    AttachTextLayer(f.texts, f.layer, f.width, f.height);
    for (BubbleLook& b : f.shown) b = {};
    f.wholeNext = true;
}

void RenderFrame(Frame& f, const sim::World& w, const char* fps) {
    // The world's field within the window; a preview's window may be larger than its world.
    f.frameWidth = std::min(f.width, std::max(w.screenWidth, 0));
    f.frameHeight = std::min(f.height, std::max(w.screenHeight, 0));
    BubbleLook looks[sim::slotCount];
    const int drawn = sim::DrawnSlotCount(w);
    for (int k = 0; k < drawn; ++k) {
        looks[k] = LookOfBubble(w.bubbles[k], w, f.format, f.frameWidth, f.frameHeight);
    }
    const bool whole = f.wholeNext;
    const int n = GatherChanges(f, looks, w, fps);
    if (n > 0) DrawChanges(f, looks, drawn, n);
    if (whole) {
        // The rest of a larger window is black, as the preview's class background on Windows.
        XCopyArea(f.display, f.back, f.window, f.copyGc, 0, 0, static_cast<unsigned>(f.width),
                  static_cast<unsigned>(f.height), 0, 0);
    }
    std::copy(std::begin(looks), std::end(looks), std::begin(f.shown));
    f.wholeNext = false;
    XFlush(f.display);
}

void RepaintFrame(Frame& f, int x, int y, int width, int height) {
    if (f.back == 0) return;
    XCopyArea(f.display, f.back, f.window, f.copyGc, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
}
