// Rendering the glyphs once with FreeType and blending their coverage over the black field.
#include "wayland/glyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace {

constexpr char czechLetters[] = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";

// The next character of UTF-8 text, advancing text; 0 at its end.
std::uint32_t NextCharacter(const char*& text) {
    // The end is reported without moving text, so a caller may ask again and still gets 0.
    if (*text == '\0') return 0;
    FcChar32 c = 0;
    const int n = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text), &c, static_cast<int>(std::strlen(text)));
    // A malformed sequence costs one byte and reads as a question mark, so the loops over a text
    // always move forward.
    if (n <= 0) {
        ++text;
        return '?';
    }
    text += n;
    return c;
}

// The file of the face fontconfig picks for pattern among those with every Czech letter.
bool FindFontFile(const char* pattern, char* path, std::size_t size, int& index) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (p == nullptr) return false;
    FcCharSet* letters = FcCharSetCreate();
    for (const char* s = czechLetters; *s != '\0';) FcCharSetAddChar(letters, NextCharacter(s));
    FcPatternAddCharSet(p, FC_CHARSET, letters);
    // The pattern keeps its own reference to the set, so ours can go at once.
    FcCharSetDestroy(letters);
    // FcFontMatch expects both substitutions, the configuration's and then the defaults, to have
    // been made on the pattern.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    // The string belongs to match, so it is copied before match is destroyed; the strict
    // comparison leaves room for the terminating zero.
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr &&
                       std::strlen(reinterpret_cast<const char*>(file)) < size;
    if (found) {
        std::strcpy(path, reinterpret_cast<const char*>(file));
        // One file can hold several faces; without an index the first is taken.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// Copies one rendered glyph into the font's store. A character that fails to load gets no entry,
// and FindGlyph then answers with the question mark.
void AddGlyph(GlyphFont& f, FT_Face face, std::uint32_t code) {
    if (f.count >= glyphsMax || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    Glyph& g = f.glyphs[f.count++];
    g.code = code;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<std::int32_t>(slot->bitmap.width);
    g.height = static_cast<std::int32_t>(slot->bitmap.rows);
    // FreeType counts advances in 64ths of a pixel: 640 becomes 10.
    g.advance = static_cast<std::int32_t>(slot->advance.x >> 6);
    // An index rather than a pointer, because the store may move as it grows.
    g.offset = f.coverage.size();
    for (std::int32_t row = 0; row < g.height; ++row) {
        // The bitmap's rows lie pitch bytes apart, the store's exactly width, which is the step
        // DrawGlyph relies on.
        const unsigned char* from = slot->bitmap.buffer + row * slot->bitmap.pitch;
        f.coverage.insert(f.coverage.end(), from, from + g.width);
    }
}

// Null only when the font lacks both the character and the question mark.
const Glyph* FindGlyph(const GlyphFont& f, std::uint32_t code) {
    for (int i = 0; i < f.count; ++i) {
        if (f.glyphs[i].code == code) return &f.glyphs[i];
    }
    for (int i = 0; i < f.count; ++i) {
        if (f.glyphs[i].code == '?') return &f.glyphs[i];
    }
    return nullptr;
}

// The colour over black at the glyph's coverage.
std::uint32_t Blend(std::uint32_t pixel, std::uint32_t over, std::uint8_t coverage) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t a = (pixel >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        // Each channel is rounded to nearest: 255 over 0 at coverage 128 gives (32640 + 127) / 255
        // = 128. The top byte comes out as zero.
        out |= ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
    }
    return out;
}

// Blends with what the target already holds, so a box must be blacked before its text is drawn
// again, as DrawBox does; otherwise the soft edges grow heavier.
void DrawGlyph(PixelTarget& t, const GlyphFont& f, const Glyph& g, std::int32_t penX, std::int32_t baseline,
               std::uint32_t pixel, const PixelBox& clip) {
    const std::int32_t x0 = penX + g.left, y0 = baseline - g.top;
    const PixelBox b = WithinTarget(t, PixelBox{std::max(x0, clip.left), std::max(y0, clip.top),
                                                std::min(x0 + g.width, clip.right), std::min(y0 + g.height, clip.bottom)});
    for (std::int32_t y = b.top; y < b.bottom; ++y) {
        // Rows and columns count from the unclipped corner: with x0 at 10 and the clip starting at
        // 13, the first coverage read is row[3].
        const std::uint8_t* row = f.coverage.data() + g.offset + std::size_t(y - y0) * g.width;
        std::uint32_t* line = t.pixels + std::int64_t{y} * t.stride;
        for (std::int32_t x = b.left; x < b.right; ++x) {
            const std::uint8_t c = row[x - x0];
            if (c != 0) line[x] = Blend(pixel, line[x], c);
        }
    }
}

}  // namespace

// FreeType is needed only during this call, since the coverage is copied out. On failure f keeps
// the glyphs it had.
bool OpenGlyphFont(GlyphFont& f, const char* pattern, std::int32_t pixelSize) {
    char path[4096];
    int index = 0;
    if (!FindFontFile(pattern, path, sizeof path, index)) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path, index, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0;
    if (ok) {
        f.pixelSize = pixelSize;
        // Both heights are rounded up from 64ths, so 912 (14.25 pixels) gives 15. The descender is
        // negative below the baseline, hence the sign change.
        f.ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
        f.descent = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
        f.count = 0;
        f.coverage.clear();
        // 95 ASCII characters and 30 Czech letters make at most 125 entries, within glyphsMax.
        for (std::uint32_t c = 0x20; c < 0x7F; ++c) AddGlyph(f, face, c);
        for (const char* s = czechLetters; *s != '\0';) AddGlyph(f, face, NextCharacter(s));
    }
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Measuring and drawing share one walk, so they agree on every position. With draw false neither t
// nor clip is used, and MeasureOverlay can pass empty ones.
PixelBox TextLines(PixelTarget& t, const GlyphFont& f, const char* text, std::int32_t x, std::int32_t top,
                   std::uint32_t pixel, const PixelBox& clip, bool draw) {
    const std::int32_t lineHeight = f.ascent + f.descent;
    std::int32_t widest = 0, y = top;
    const char* s = text;
    while (*s != '\0') {
        std::int32_t pen = x;
        for (;;) {
            // A line feed is consumed here, so one at the very end of the text adds no further
            // line, while an empty line between two others still takes its height.
            const std::uint32_t c = NextCharacter(s);
            if (c == 0) break;
            if (c == '\n') break;
            const Glyph* g = FindGlyph(f, c);
            if (g == nullptr) continue;
            if (draw) DrawGlyph(t, f, *g, pen, y + f.ascent, pixel, clip);
            pen += g->advance;
        }
        widest = std::max(widest, pen - x);
        y += lineHeight;
    }
    // A glyph may reach a pixel or two past its advance.
    return {x, top, x + widest + 2, y};
}
