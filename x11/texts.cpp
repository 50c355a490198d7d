// Text layout and drawing with Xft, in the fonts fontconfig finds for Czech.
#include "x11/texts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

#include "picture/texts.h"

namespace {

// Every letter of Czech, so that fontconfig picks a face that can show them all.
constexpr char czechLetters[] = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
// Both patterns serve as printf formats, so each must keep exactly one %d for the pixel size.
constexpr char captionPattern[] = "DejaVu Sans:pixelsize=%d";
constexpr char overlayPattern[] = "DejaVu Sans:bold:pixelsize=%d";
// Counts the array's elements without the terminating null, as the 16-bit Xft calls take a length.
constexpr int captionLength = sizeof captionText / sizeof captionText[0] - 1;

// Builds a fontconfig pattern from the name and size, adds the Czech letters as a wanted character
// set and opens the best match. Returns null when the pattern cannot be parsed or nothing matches;
// the caller closes the font.
XftFont* OpenCzechFont(Display* d, const char* format, int pixelSize) {
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, format, pixelSize);
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (p == nullptr) return nullptr;
    FcCharSet* letters = FcCharSetCreate();
    const FcChar8* s = reinterpret_cast<const FcChar8*>(czechLetters);
    int left = static_cast<int>(std::strlen(czechLetters));
    while (left > 0) {
        FcChar32 c = 0;
        const int n = FcUtf8ToUcs4(s, &c, left);
        // A malformed sequence gives no length to advance by, so the loop ends with the letters
        // read so far.
        if (n <= 0) break;
        FcCharSetAddChar(letters, c);
        s += n;
        left -= n;
    }
    // The pattern keeps its own reference to the set, so ours can be dropped straight away.
    FcPatternAddCharSet(p, FC_CHARSET, letters);
    FcCharSetDestroy(letters);
    FcResult result;
    // Matching picks the nearest installed face, so a system without DejaVu Sans can still get a
    // font.
    FcPattern* match = XftFontMatch(d, DefaultScreen(d), p, &result);
    FcPatternDestroy(p);
    if (match == nullptr) return nullptr;
    return XftFontOpenPattern(d, match);  // the font owns the match from here
}

bool Colour(Texts& t, sim::COLORREF colour, XftColor& out) {
    // Multiplying by 257 spreads 8 bits over the 16 that XRender takes: 0xFF becomes 0xFFFF and
    // 0x80 becomes 0x8080. Red sits in the lowest byte, hence the shifts 0, 8 and 16.
    const auto channel = [colour](int shift) { return static_cast<unsigned short>(((colour >> shift) & 0xFF) * 257); };
    XRenderColor c{channel(0), channel(8), channel(16), 0xFFFF};
    return XftColorAllocValue(t.display, t.visual, t.colormap, &c, &out) != 0;
}

// The advance, not the inked width, so trailing spaces count; n is in bytes of UTF-8.
int TextWidth(Texts& t, XftFont* f, const char* s, int n) {
    XGlyphInfo g;
    XftTextExtentsUtf8(t.display, f, reinterpret_cast<const FcChar8*>(s), n, &g);
    return g.xOff;
}

// Lines separated by line feeds from (x, top) down; the box holds them all.
PixelBox DrawLines(Texts& t, const XftColor& colour, const char* text, int x, int top, int frameWidth,
                   int frameHeight) {
    XftFont* f = t.overlayFont;
    const int lineHeight = f->ascent + f->descent;
    int widest = 0;
    int y = top;
    // An empty line still takes its height, while a line feed at the very end adds no further
    // line.
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const int n = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        // Xft places text by its baseline, so the ascent is added to the line's top.
        XftDrawStringUtf8(t.draw, &colour, f, x, y + f->ascent, reinterpret_cast<const FcChar8*>(line), n);
        const int width = TextWidth(t, f, line, n);
        if (width > widest) widest = width;
        y += lineHeight;
        line = end != nullptr ? end + 1 : line + n;
    }
    // By now y is the bottom of the last line. The sum is made in 64 bits so that a far-off x
    // cannot overflow, and the two extra pixels leave room for ink beyond the advance.
    return ClipToFrame(x, top, std::int64_t{x} + widest + 2, y, frameWidth, frameHeight);
}

}  // namespace

// On false, whatever was opened stays in t for CloseTexts to release. Drawing also needs
// AttachTextLayer, which uses the display, visual and colormap kept here.
bool OpenTexts(Texts& t, Display* d, Visual* visual, Colormap colormap) {
    t.display = d;
    t.visual = visual;
    t.colormap = colormap;
    t.captionFont = OpenCzechFont(d, captionPattern, captionPixelSize);
    t.overlayFont = OpenCzechFont(d, overlayPattern, overlayPixelSize);
    if (t.captionFont == nullptr || t.overlayFont == nullptr) return false;
    // The rate in the counters' grey.
    return Colour(t, captionColour, t.captionColour) && Colour(t, overlayColour, t.overlayColour) &&
           Colour(t, overlayColour, t.fpsColour);
}

// Needs the display still open. The pointers are cleared, so a second call does nothing.
void CloseTexts(Texts& t) {
    if (t.draw != nullptr) XftDrawDestroy(t.draw);
    t.draw = nullptr;
    if (t.captionFont != nullptr) XftFontClose(t.display, t.captionFont);
    if (t.overlayFont != nullptr) XftFontClose(t.display, t.overlayFont);
    t.captionFont = t.overlayFont = nullptr;
}

// Call again whenever the layer is replaced: a draw object is bound to one pixmap, so the old one
// is destroyed first.
void AttachTextLayer(Texts& t, Pixmap layer) {
    if (t.draw != nullptr) XftDrawDestroy(t.draw);
    t.draw = XftDrawCreate(t.display, layer, t.visual, t.colormap);
}

// One line, centred, resting on the area's bottom edge.
PixelBox DrawCaptionText(Texts& t, const PixelBox& area, int frameWidth, int frameHeight) {
    XftFont* f = t.captionFont;
    const auto* text = reinterpret_cast<const FcChar16*>(captionText);
    XGlyphInfo g;
    XftTextExtents16(t.display, f, text, captionLength, &g);
    const int lineHeight = f->ascent + f->descent;
    // In an area from 0 to 150, a text 100 wide starts at 25; one 170 wide starts at -10,
    // overhanging both sides equally.
    const int x = area.left + (area.right - area.left - g.xOff) / 2;
    const int top = area.bottom - lineHeight;
    XftDrawString16(t.draw, &t.captionColour, f, x, top + f->ascent, text, captionLength);
    return ClipToFrame(x, top, std::int64_t{x} + g.xOff + 2, area.bottom, frameWidth, frameHeight);
}

// From the area's top-left corner.
PixelBox DrawOverlayText(Texts& t, const char* text, const PixelBox& area, int frameWidth, int frameHeight) {
    return DrawLines(t, t.overlayColour, text, area.left, area.top, frameWidth, frameHeight);
}

// Near the area's bottom-left corner.
PixelBox DrawFpsText(Texts& t, const PixelBox& area, int frameWidth, int frameHeight) {
    // Leaves room for a single line, its bottom two pixels above the area's; further lines would
    // run downwards past it.
    const int lineHeight = t.overlayFont->ascent + t.overlayFont->descent;
    return DrawLines(t, t.fpsColour, t.fps, area.left + 2, area.bottom - lineHeight - 2, frameWidth, frameHeight);
}

// Stores the rate that DrawFpsText draws and returns true only when it differs from the stored
// one. Null counts as an empty text, which clears the rate.
bool TakeFpsText(Texts& t, const char* fps) {
    const char* rate = fps != nullptr ? fps : "";
    if (std::strcmp(rate, t.fps) == 0) return false;
    std::snprintf(t.fps, sizeof t.fps, "%s", rate);
    return true;
}
