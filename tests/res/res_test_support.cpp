// Resource bytes, bitmap read-back and the dialog template reader of the resource tests.
#include "res_test_support.h"

#include "expected_art.h"

#include <cstring>
#include <sstream>

namespace restest {

// The span points into the module's own mapped image, so there is nothing to free and it stays
// valid while the module is loaded. A missing resource and a failed load both come back as an
// empty span.
std::span<const BYTE> ResourceBytes(LPCSTR type, int number, WORD language) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(number), language);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const BYTE*>(data), SizeofResource(module, found)};
}

// Width and height are set only once the pixels have been read, so each failure gives a 0 x 0
// picture, which FirstDifference reports as a size mismatch.
Pixels ReadPixels(HBITMAP bitmap) {
    Pixels p;
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return p;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = info.bmWidth;
    request.bmiHeader.biHeight = -info.bmHeight;  // rows from the top
    request.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so raw holds exactly width times height pixels in the
    // order that Pixels::At expects.
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, raw.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Fewer rows than asked for would leave zeros in raw, which would pass for black pixels.
    if (rows != info.bmHeight) return p;
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    p.colours.reserve(raw.size());
    // A DIB pixel is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so the macros are swapped on
    // purpose: pure red, 0x00FF0000, gives GetBValue 255 and becomes RGB(255, 0, 0).
    for (DWORD bgr : raw) p.colours.push_back(RGB(GetBValue(bgr), GetGValue(bgr), GetRValue(bgr)));
    return p;
}

Pixels PictureFromRows(std::span<const char* const> rows, std::span<const Legend> legend) {
    Pixels p;
    p.height = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row and all rows must be equally
    // long, or At would pick pixels from the wrong row.
    p.width = static_cast<int>(std::strlen(rows[0]));
    for (const char* row : rows) {
        for (const char* c = row; *c; ++c) {
            COLORREF colour = 0xDEADBEEF;  // a character missing from the legend never matches
            // The search does not stop at a match, so a key listed twice takes its last colour.
            for (const Legend& l : legend)
                if (l.key == *c) colour = l.colour;
            p.colours.push_back(colour);
        }
    }
    return p;
}

Pixels InfoPicture() {
    Pixels p;
    p.width = 142;
    p.height = 73;
    p.colours.assign(static_cast<size_t>(p.width) * p.height, RGB(0, 0, 0));
    // The boxes need no clipping: the rightmost ends at 126 + 16 = 142 and the lowest at 57 + 16 =
    // 73, just the picture's size.
    for (const PlacedBubble& b : infoBubbles)
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                const char c = bubbleRows[dy][dx];
                if (c == '.') continue;
                p.colours[static_cast<size_t>(b.y + dy) * p.width + b.x + dx] = c == 'C' ? b.colour : RGB(255, 255, 255);
            }
    return p;
}

std::string FirstDifference(const Pixels& actual, const Pixels& expected) {
    std::ostringstream out;
    // Sizes come first because At computes its index from each picture's own width; the loop below
    // relies on both being equal.
    if (actual.width != expected.width || actual.height != expected.height) {
        out << "size " << actual.width << " x " << actual.height << ", expected " << expected.width << " x "
            << expected.height;
        return out.str();
    }
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y)) {
                // The coordinates are written before std::hex takes effect and stay decimal. The
                // colours are COLORREFs, so 0xff is red, not blue.
                out << "pixel (" << x << ", " << y << ") is 0x" << std::hex << actual.At(x, y) << ", expected 0x"
                    << expected.At(x, y);
                return out.str();
            }
    return {};
}

namespace {

// A cursor over the template's bytes; reading past the end marks the template malformed.
struct Reader {
    std::span<const BYTE> bytes;
    size_t at = 0;
    bool bad = false;

    template <typename T>
    T Get() {
        T value{};
        // Moving to the end makes every later read fail as well, and the zero returned lets
        // callers carry on without checking each field.
        if (at + sizeof(T) > bytes.size()) {
            bad = true;
            at = bytes.size();
            return value;
        }
        // Template fields can lie at addresses unsuited to T, so the value is copied rather than
        // read through a cast pointer.
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::wstring String() {
        std::wstring s;
        for (wchar_t c = Get<WORD>(); c && !bad; c = Get<WORD>()) s.push_back(c);
        return s;
    }
    // The first word decides the form: 0xFFFF is followed by a number, 0 is an empty name, and
    // anything else is already the first character of a name. The words 0xFFFF, 108 give
    // Ordinal(108).
    NameOrId NameOrNumber() {
        const WORD first = Get<WORD>();
        if (first == 0xFFFF) return Ordinal(Get<WORD>());
        if (first == 0) return Text(L"");
        std::wstring s(1, static_cast<wchar_t>(first));
        s += String();
        return {-1, s};
    }
    // Rounds up to a multiple of four counted from the template's start: 21 becomes 24, and 24
    // stays.
    void AlignToDword() { at = (at + 3) & ~size_t{3}; }
};

}  // namespace

DialogTemplate ParseDialogTemplate(std::span<const BYTE> bytes) {
    DialogTemplate t;
    Reader r{bytes};
    const WORD version = r.Get<WORD>();
    const WORD signature = r.Get<WORD>();
    t.extended = version == 1 && signature == 0xFFFF;
    if (t.extended) {
        t.helpId = r.Get<DWORD>();
        t.exStyle = r.Get<DWORD>();
        t.style = r.Get<DWORD>();
    } else {
        // A plain template has no version or signature; the two words just read are the low and
        // high halves of its style.
        t.style = MAKELONG(version, signature);
        t.exStyle = r.Get<DWORD>();
    }
    const WORD count = r.Get<WORD>();
    t.x = r.Get<short>();
    t.y = r.Get<short>();
    t.cx = r.Get<short>();
    t.cy = r.Get<short>();
    t.menu = r.NameOrNumber();
    t.windowClass = r.NameOrNumber();
    t.caption = r.String();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Get<WORD>();
        if (t.extended) {
            t.weight = r.Get<WORD>();
            t.italic = r.Get<BYTE>();
            t.charset = r.Get<BYTE>();
        }
        t.face = r.String();
    }
    // Stopping at the first bad read keeps a cut-off template with a large count from adding
    // thousands of empty items.
    for (WORD n = 0; n < count && !r.bad; ++n) {
        r.AlignToDword();
        TemplateItem item;
        if (t.extended) {
            item.helpId = r.Get<DWORD>();
            item.exStyle = r.Get<DWORD>();
            item.style = r.Get<DWORD>();
        } else {
            // The two formats store style and extended style in opposite order.
            item.style = r.Get<DWORD>();
            item.exStyle = r.Get<DWORD>();
        }
        item.x = r.Get<short>();
        item.y = r.Get<short>();
        item.cx = r.Get<short>();
        item.cy = r.Get<short>();
        item.id = t.extended ? r.Get<DWORD>() : r.Get<WORD>();
        item.windowClass = r.NameOrNumber();
        item.text = r.NameOrNumber();
        item.extraBytes = r.Get<WORD>();
        // A plain template counts the size word itself in its creation data, an extended one does not.
        if (item.extraBytes) r.at += t.extended ? item.extraBytes : item.extraBytes - sizeof(WORD);
        t.items.push_back(item);
    }
    t.bytesRead = r.at;
    // Skipping creation data moves the cursor without a bounds check, so an overrun in the last
    // item shows only in this comparison.
    t.malformed = r.bad || r.at > bytes.size();
    return t;
}

}  // namespace restest
