// The preview caption ("Spořič - plovatky" at the bottom centre) and the grey test overlay of counters.
#include "render/text_overlays.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "render/display_scale.h"
#include "render/gdi_seam.h"

namespace {

constexpr char overlayFormat[] =
    "Test:\n"
    "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
    "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
    "%.3d:%.5d:";

}  // namespace

int FormatTestOverlay(const sim::World& w, char* out, std::size_t size) {
    const auto& b = w.bubbles;
    // The minutes are counted unsigned but printed as the int that %d reads.
    const auto minutes = static_cast<std::int32_t>(w.elapsedMinutes);
    return std::snprintf(out, size, overlayFormat,
        b[0].lastOverlap, b[1].lastOverlap, b[2].lastOverlap, b[3].lastOverlap,
        b[4].lastOverlap, b[5].lastOverlap, b[6].lastOverlap, b[7].lastOverlap,
        b[8].lastOverlap, b[9].lastOverlap, b[10].lastOverlap, b[11].lastOverlap,
        b[12].lastOverlap, b[13].lastOverlap, b[14].lastOverlap, b[15].lastOverlap,
        b[16].lastOverlap, b[17].lastOverlap, b[18].lastOverlap, b[19].lastOverlap,
        b[20].lastOverlap, b[21].lastOverlap, b[22].lastOverlap, b[23].lastOverlap,
        b[24].lastOverlap, b[25].lastOverlap, b[26].lastOverlap, b[27].lastOverlap,
        b[28].lastOverlap, b[29].lastOverlap, b[30].lastOverlap, b[31].lastOverlap,
        w.stuckCount, minutes);
}

namespace {

// The stock GUI font of a Czech system, in another face. Spelled out here rather than read from
// the stock font: that one's height and character set follow the system's code page (a
// Japanese system's is a pixel taller), and the caption must look the same on every system.
// Its height is the one at 96 DPI, scaled to the window's.
LOGFONTW CaptionLogFont(std::int32_t dpi) {
    LOGFONTW font{};
    font.lfHeight = ToPhysical(-11, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = EASTEUROPE_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyW(font.lfFaceName, captionFace);
    return font;
}

}  // namespace

HFONT MakeCaptionFont(std::int32_t dpi) {
    const LOGFONTW captionLogFont = CaptionLogFont(dpi);
    return gdiSeam.createFontIndirectW(&captionLogFont);
}

HFONT MakeOverlayFont(HDC dc, std::int32_t dpi) {
    if (dpi == SystemDpi()) return nullptr;
    LOGFONTW logFont;
    if (GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof logFont, &logFont) == 0) return nullptr;
    logFont.lfHeight = ScaleRounded(logFont.lfHeight, dpi, SystemDpi());
    return gdiSeam.createFontIndirectW(&logFont);
}

namespace {

void DrawInFont(HDC dc, HFONT font, COLORREF colour, const wchar_t* text, int length, RECT& layout, UINT format) {
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ savedFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    DrawTextW(dc, text, length, &layout, format);
    if (font != nullptr) SelectObject(dc, savedFont);
}

}  // namespace

void DrawCaption(HDC dc, RECT layout, HFONT font) {
    DrawInFont(dc, font, captionColour, captionText, -1, layout, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
}

void DrawTestOverlayText(HDC dc, const char* text, RECT layout, HFONT font) {
    // Digits, colons, a sign and line feeds: each byte is its own UTF-16 unit, whatever the
    // system's code page, and the text is widened here on the stack, no allocation per frame.
    wchar_t wide[overlayTextSize];
    std::size_t length = 0;
    while (length + 1 < overlayTextSize && text[length] != '\0') {
        wide[length] = static_cast<unsigned char>(text[length]);
        ++length;
    }
    wide[length] = L'\0';
    // Flags 0: from the top-left, a new line at each line feed, no wrapping.
    DrawInFont(dc, font, overlayColour, wide, static_cast<int>(length), layout, 0);
}
