// What a device context shows, read back through a 32-bit top-down DIB section.
#include "pixel_readback.h"

#include <cstdint>

namespace testsupport {

// Copies the source into a 32-bit DIB section whose memory can be read directly, then turns each
// pixel into a COLORREF. The objects made here are released before returning; source stays the
// caller's.
std::vector<COLORREF> ReadColours(HDC source, int width, int height) {
    std::vector<COLORREF> pixels;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(source);
    HBITMAP dib = dc != nullptr ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (dib != nullptr) {
        HGDIOBJ old = SelectObject(dc, dib);
        BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch drawing calls, so the copy must be finished before the bits are read
        // through the pointer.
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        pixels.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // COLORREF keeps red in the low byte, so red and blue swap places: 0xFF8000 here
            // becomes 0x0080FF.
            const std::uint32_t v = p[i] & 0xFFFFFF;  // 0x00RRGGBB in a DIB
            pixels[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
        SelectObject(dc, old);
        DeleteObject(dib);
    }
    if (dc != nullptr) DeleteDC(dc);
    return pixels;
}

}  // namespace testsupport
