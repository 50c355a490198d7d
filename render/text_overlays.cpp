// The preview caption ("Spořič - plovatky" at the bottom centre) and the grey test overlay of
// counters, drawn transparently over what the frame holds.
#include "render/text_overlays.h"

#include <cstddef>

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
    // UTF-16 as the caption is kept: on Windows wchar_t is the same 16-bit unit.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    DrawInFont(dc, font, captionColour, reinterpret_cast<const wchar_t*>(captionText), -1, layout,
               DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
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
