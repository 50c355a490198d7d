// The texts' fonts: the caption's spelled out, the overlay's the system font scaled.
#include "render/text_fonts.h"

#include "picture/texts.h"
#include "render/display_scale.h"
#include "render/gdi_seam.h"

namespace {

// The stock GUI font of a Czech system, in another face. Spelled out here rather than read from
// the stock font: that one's height and character set follow the system's code page (a
// Japanese system's is a pixel taller), and the caption must look the same on every system.
// Its height is the one at 96 DPI, scaled to the window's.
LOGFONTW CaptionLogFont(std::int32_t dpi) {
    LOGFONTW font{};
    font.lfHeight = ToPhysical(-captionPixelSize, dpi);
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
