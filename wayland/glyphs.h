// Texts drawn with FreeType into a buffer: a face that fontconfig picks among those holding
// every Czech letter, its glyphs rendered once when the font is opened, so that drawing a text
// makes and frees nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "wayland/raster.h"

// The characters a font keeps ready: printable ASCII and the Czech letters.
constexpr int glyphsMax = 160;

struct Glyph {
    std::uint32_t code = 0;  // its character, 0 for an unused entry
    std::int32_t left = 0;   // from the pen to the bitmap's left edge
    std::int32_t top = 0;    // from the baseline up to the bitmap's top edge
    std::int32_t width = 0, height = 0;
    std::int32_t advance = 0;
    std::size_t offset = 0;  // where its coverage starts in the font's store
};

struct GlyphFont {
    std::int32_t pixelSize = 0;
    std::int32_t ascent = 0, descent = 0;  // pixels above and below the baseline
    Glyph glyphs[glyphsMax];
    int count = 0;
    std::vector<std::uint8_t> coverage;    // 0..255 per pixel, every glyph's rows one after another
};

// Opens the face that pattern names ("DejaVu Sans:bold") at pixelSize; false when fontconfig
// finds none or FreeType cannot read it.
bool OpenGlyphFont(GlyphFont& f, const char* pattern, std::int32_t pixelSize);

// Lines separated by line feeds from (x, top), in UTF-8: the box they cover. draw false only
// measures.
PixelBox TextLines(PixelTarget& t, const GlyphFont& f, const char* text, std::int32_t x, std::int32_t top,
                   std::uint32_t pixel, const PixelBox& clip, bool draw);
