// Text layout and drawing with Xft; the layer is redrawn only when a text changes.
#include "x11/texts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

namespace {

// Every letter of Czech, so that fontconfig picks a face that can show them all.
constexpr char czechLetters[] = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
constexpr char captionPattern[] = "DejaVu Sans:pixelsize=11";  // the GUI font's size
constexpr char overlayPattern[] = "DejaVu Sans:bold:pixelsize=13";  // the system font's

// Asks for the named face with all Czech letters in its character set. The match is the nearest
// installed font, so another family may come back. Null when the pattern cannot be parsed or
// nothing matches or opens.
XftFont* OpenCzechFont(Display* d, const char* pattern) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (p == nullptr) return nullptr;
    FcCharSet* letters = FcCharSetCreate();
    const FcChar8* s = reinterpret_cast<const FcChar8*>(czechLetters);
    int left = static_cast<int>(std::strlen(czechLetters));
    while (left > 0) {
        FcChar32 c = 0;
        // Returns the bytes used by one character, two for each of these letters, or no positive
        // count on malformed text, which ends the loop.
        const int n = FcUtf8ToUcs4(s, &c, left);
        if (n <= 0) break;
        FcCharSetAddChar(letters, c);
        s += n;
        left -= n;
    }
    FcPatternAddCharSet(p, FC_CHARSET, letters);
    // The pattern holds its own reference to the set, so ours can be dropped already.
    FcCharSetDestroy(letters);
    FcResult result;
    FcPattern* match = XftFontMatch(d, DefaultScreen(d), p, &result);
    FcPatternDestroy(p);
    if (match == nullptr) return nullptr;
    return XftFontOpenPattern(d, match);  // the font owns the match from here
}

bool Colour(Texts& t, unsigned short red, unsigned short green, unsigned short blue, XftColor& out) {
    // Widens 8-bit channels to Xrender's 16 bits: 255 * 257 = 65535 and 160 * 257 = 41120, so full
    // stays full. The alpha is opaque.
    XRenderColor c{static_cast<unsigned short>(red * 257), static_cast<unsigned short>(green * 257),
                   static_cast<unsigned short>(blue * 257), 0xFFFF};
    return XftColorAllocValue(t.display, t.visual, t.colormap, &c, &out) != 0;
}

int TextWidth(Texts& t, XftFont* f, const char* s, int n) {
    XGlyphInfo g;
    XftTextExtentsUtf8(t.display, f, reinterpret_cast<const FcChar8*>(s), n, &g);
    // The advance, not the inked width, so spaces at the end count too.
    return g.xOff;
}

// The caption: one line, centred, resting on the window's bottom edge.
XRectangle DrawCaptionText(Texts& t) {
    const int n = static_cast<int>(std::strlen(captionText));
    const int width = TextWidth(t, t.captionFont, captionText, n);
    const int lineHeight = t.captionFont->ascent + t.captionFont->descent;
    const int x = (t.width - width) / 2;
    const int top = t.height - lineHeight;
    // Xft places text by its baseline, hence the ascent added to the top of the line.
    XftDrawStringUtf8(t.draw, &t.captionColour, t.captionFont, x, top + t.captionFont->ascent,
                      reinterpret_cast<const FcChar8*>(captionText), n);
    // The box is what UpdateTexts later blacks out, so it must cover all the ink; two pixels
    // beyond the advance leave some room for it.
    return {static_cast<short>(x), static_cast<short>(top), static_cast<unsigned short>(width + 2),
            static_cast<unsigned short>(lineHeight)};
}

// Lines separated by line feeds from the top-left corner; the box holds them all.
XRectangle DrawLines(Texts& t, XftFont* f, const XftColor& colour, const char* text, int x, int top) {
    const int lineHeight = f->ascent + f->descent;
    int widest = 0;
    int y = top;
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const int n = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        XftDrawStringUtf8(t.draw, &colour, f, x, y + f->ascent, reinterpret_cast<const FcChar8*>(line), n);
        const int width = TextWidth(t, f, line, n);
        if (width > widest) widest = width;
        y += lineHeight;
        // Steps over the line feed, or to the terminator after the last line. A line feed at the
        // very end adds no empty line: "a\nb" and "a\nb\n" both give a box two lines high.
        line = end != nullptr ? end + 1 : line + n;
    }
    return {static_cast<short>(x), static_cast<short>(top), static_cast<unsigned short>(widest + 2),
            static_cast<unsigned short>(y - top)};
}

void DrawAll(Texts& t) {
    // Emptied first, so a text that is off leaves width 0, the mark for "not shown" that
    // TextsShown and UpdateTexts test.
    for (XRectangle& b : t.boxes) b = {};
    if (t.captionOn) t.boxes[0] = DrawCaptionText(t);
    if (t.overlay[0] != '\0') t.boxes[1] = DrawLines(t, t.overlayFont, t.overlayColour, t.overlay, 0, 0);
    if (t.fps[0] != '\0') {
        const int lineHeight = t.overlayFont->ascent + t.overlayFont->descent;
        t.boxes[2] = DrawLines(t, t.overlayFont, t.fpsColour, t.fps, 2, t.height - lineHeight - 2);
    }
}

}  // namespace

// Reads bubbles 0 to 31 whether or not they are in play. The precision pads with zeros, so 7
// prints as 07 and -1 as -01. Output is cut to size, while the returned length is that of the full
// text.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size) {
    const auto& b = w.bubbles;
    return std::snprintf(
        out, size,
        "Test:\n%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
        "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n%.3d:%.5d:",
        b[0].lastOverlap, b[1].lastOverlap, b[2].lastOverlap, b[3].lastOverlap, b[4].lastOverlap, b[5].lastOverlap,
        b[6].lastOverlap, b[7].lastOverlap, b[8].lastOverlap, b[9].lastOverlap, b[10].lastOverlap,
        b[11].lastOverlap, b[12].lastOverlap, b[13].lastOverlap, b[14].lastOverlap, b[15].lastOverlap,
        b[16].lastOverlap, b[17].lastOverlap, b[18].lastOverlap, b[19].lastOverlap, b[20].lastOverlap,
        b[21].lastOverlap, b[22].lastOverlap, b[23].lastOverlap, b[24].lastOverlap, b[25].lastOverlap,
        b[26].lastOverlap, b[27].lastOverlap, b[28].lastOverlap, b[29].lastOverlap, b[30].lastOverlap,
        b[31].lastOverlap, w.stuckCount, static_cast<int>(w.elapsedMinutes));
}

bool TextsShown(const Texts& t) {
    for (const XRectangle& b : t.boxes) {
        if (b.width != 0) return true;
    }
    return false;
}

// False when either font or a colour cannot be had. What was opened by then stays in t, and
// CloseTexts copes with the null fonts.
bool OpenTexts(Texts& t, Display* d, Visual* visual, Colormap colormap) {
    t.display = d;
    t.visual = visual;
    t.colormap = colormap;
    t.captionFont = OpenCzechFont(d, captionPattern);
    t.overlayFont = OpenCzechFont(d, overlayPattern);
    if (t.captionFont == nullptr || t.overlayFont == nullptr) return false;
    // Pale yellow for the caption, grey for the counters, as on Windows; the rate in grey too.
    return Colour(t, 255, 255, 160, t.captionColour) && Colour(t, 160, 160, 160, t.overlayColour) &&
           Colour(t, 160, 160, 160, t.fpsColour);
}

// Needs the display still open. Pointers are nulled afterwards, so a second call does nothing.
void CloseTexts(Texts& t) {
    if (t.draw != nullptr) XftDrawDestroy(t.draw);
    t.draw = nullptr;
    if (t.captionFont != nullptr) XftFontClose(t.display, t.captionFont);
    if (t.overlayFont != nullptr) XftFontClose(t.display, t.overlayFont);
    t.captionFont = t.overlayFont = nullptr;
}

// The Xft draw is bound to one pixmap, so a new layer needs a new one. The size is stored before
// DrawAll because the caption and the rate are placed from the bottom edge. The layer should come
// already black, as nothing clears it here.
void AttachTextLayer(Texts& t, Pixmap layer, int width, int height) {
    if (t.draw != nullptr) XftDrawDestroy(t.draw);
    t.draw = XftDrawCreate(t.display, layer, t.visual, t.colormap);
    t.width = width;
    t.height = height;
    DrawAll(t);
}

// Redraws the layer when a text differs from the one shown and returns how many rectangles of it
// changed, 0 when none did. changed needs room for twice the number of boxes, an old and a new one
// for each.
int UpdateTexts(Texts& t, Pixmap layer, GC blackGc, const sim::World& w, const char* fps, XRectangle* changed) {
    // The initialiser zeroes the whole buffer, so with the overlay off it compares as empty text
    // and can be copied whole below.
    char overlay[overlayTextSize] = "";
    if (w.testOverlayOn == 1) FormatTestOverlay(w, overlay, sizeof overlay);
    const bool captionOn = w.captionOn == 1;
    const char* rate = fps != nullptr ? fps : "";
    if (captionOn == t.captionOn && std::strcmp(overlay, t.overlay) == 0 && std::strcmp(rate, t.fps) == 0) {
        return 0;
    }
    int n = 0;
    // All shown texts are erased, not just the one that differs, because DrawAll paints them all
    // again and drawing smoothed glyphs over themselves would thicken their edges.
    for (const XRectangle& b : t.boxes) {
        if (b.width == 0) continue;
        XFillRectangle(t.display, layer, blackGc, b.x, b.y, b.width, b.height);
        // The old places are reported too, so a text that shrank or went away is also wiped where
        // the layer is shown. With caption and rate on, a rate going from 59 to 60 gives four
        // rectangles: two old, two new.
        changed[n++] = b;
    }
    t.captionOn = captionOn;
    std::memcpy(t.overlay, overlay, sizeof overlay);
    std::snprintf(t.fps, sizeof t.fps, "%s", rate);
    DrawAll(t);
    for (const XRectangle& b : t.boxes) {
        if (b.width != 0) changed[n++] = b;
    }
    return n;
}
