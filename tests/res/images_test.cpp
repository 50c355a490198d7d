// The three images as the program gets them from its file: the bitmaps' stored format and
// palettes, their pixels through LoadBitmapA, and the icon through LoadIconA, drawn.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_art.h"
#include "res/resource.h"
#include "res_test_support.h"

namespace restest {
namespace {

// Compares the picture resources with the rows and palette that expected_art.h holds. The tests of
// stored bytes check the exact size of a resource before they copy its header or hand it to
// StoredPalette, which does no bounds check of its own. The pixel tests load or draw a picture,
// turn it into Pixels and look for the first difference from an expected picture. Drawing goes to
// a Canvas that the test creates for itself, so the tests share only constants and can run in any
// order.
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

std::vector<COLORREF> InfoPalette() {
    std::vector<COLORREF> p(std::begin(standardPalette), std::end(standardPalette));
    std::swap(p[7], p[8]);  // silver and grey change places in the info picture
    return p;
}

// The palette stored after a BITMAPINFOHEADER, as COLORREFs; the reserved bytes must be 0.
std::vector<COLORREF> StoredPalette(std::span<const BYTE> dib, bool* reservedZero) {
    std::vector<COLORREF> p;
    *reservedZero = true;
    for (int i = 0; i < 16; ++i) {
        // A palette entry is an RGBQUAD, stored blue, green, red, reserved, so the bytes go into
        // RGB in reverse: 0, 0, 128, 0 becomes RGB(128, 0, 0), entry 1 of the standard palette.
        // The caller must already know that the data reaches 40 + 16 * 4 = 104 bytes.
        const BYTE* q = dib.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
        p.push_back(RGB(q[2], q[1], q[0]));
        *reservedZero = *reservedZero && q[3] == 0;
    }
    return p;
}

const Legend glintLegend[] = {{'.', black}, {'X', white}};
const Legend iconLegend[] = {{'.', black}, {'C', RGB(0, 255, 255)}, {'R', RGB(255, 0, 0)}, {'Y', RGB(255, 255, 0)}};

TEST(Bitmaps, StoredAsFourBitDibsWithTheirPalettes) {
    struct Case {
        const char* name;
        int number;
        LONG width, height;
        // Rows are padded to a multiple of 4 bytes. At 4 bits a pixel, 13 pixels need 7 bytes and
        // take 8, times 12 rows is 96; 142 pixels need 71 bytes and take 72, times 73 rows is
        // 5256.
        DWORD imageSize;
        std::vector<COLORREF> palette;
    };
    const Case cases[] = {
        {"glint", IDB_GLINT, 13, 12, 96, {std::begin(standardPalette), std::end(standardPalette)}},
        {"info picture", IDB_INFO, 142, 73, 5256, InfoPalette()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dib = ResourceBytes(RT_BITMAP, c.number);
        // Has to be an ASSERT and come before the reads below, because it ends the test when the
        // data is too short for a header and palette. For the glint the sum is 40 + 64 + 96 = 200
        // bytes, so a bitmap file header left in front would fail here too.
        ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + 16 * 4 + c.imageSize);
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib.data(), sizeof h);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height) << "positive: rows stored bottom-up";
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 4);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biSizeImage, c.imageSize);
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(h.biYPelsPerMeter, 0);
        // At 4 bits a pixel, zero means the full 2^4 = 16 palette entries, which is the count
        // StoredPalette reads.
        EXPECT_EQ(h.biClrUsed, 0u);
        EXPECT_EQ(h.biClrImportant, 0u);
        bool reservedZero = false;
        EXPECT_EQ(StoredPalette(dib, &reservedZero), c.palette);
        EXPECT_TRUE(reservedZero);
    }
}

TEST(Bitmaps, LoadedPixelsMatchThePictures) {
    struct Case {
        const char* name;
        int number;
        Pixels expected;
    };
    const Case cases[] = {
        {"glint", IDB_GLINT, PictureFromRows(glintRows, glintLegend)},
        {"info picture", IDB_INFO, InfoPicture()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.number));
        ASSERT_TRUE(bitmap);
        const Pixels actual = ReadPixels(bitmap);
        DeleteObject(bitmap);
        EXPECT_EQ(FirstDifference(actual, c.expected), "");
    }
}

// The test's own copy of the bubble must be the one described: 44 outline and 5 glint pixels.
TEST(Bitmaps, InfoBubbleTableHasItsOutlineAndGlint) {
    int outline = 0, glint = 0;
    for (const char* row : bubbleRows)
        for (const char* c = row; *c; ++c) {
            outline += *c == 'C';
            glint += *c == 'X';
        }
    EXPECT_EQ(outline, 44);
    EXPECT_EQ(glint, 5);
}

// A 32-bit top-down DIB section in a memory DC, filled with one colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int width, int height, COLORREF fill) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. The rest of the header stays zero,
        // which also selects uncompressed BI_RGB.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap
        // goes back in before the two deletes.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Pixels Read() {
        // GDI may hold drawing calls back in a batch; the flush completes them before the pixels
        // are read.
        GdiFlush();
        return ReadPixels(bitmap);
    }
};

// The preview stamps only a 1 x 1 glint: its top-left pixel, which is black.
TEST(Bitmaps, GlintTopLeftPixelDrawnAloneIsBlack) {
    HBITMAP glint = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_GLINT));
    ASSERT_TRUE(glint);
    Canvas canvas(3, 3, white);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, glint);
    BitBlt(canvas.dc, 1, 1, 1, 1, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(glint);

    const Pixels p = canvas.Read();
    ASSERT_EQ(p.width, 3);
    EXPECT_EQ(p.At(1, 1), black);
    // Pixels beside the target that are still white show that the copy touched (1, 1) alone, and
    // that the black there came from the glint.
    EXPECT_EQ(p.At(0, 0), white);
    EXPECT_EQ(p.At(2, 1), white);
}

TEST(Icon, ImageStoredWithColourRowsAndAnEmptyMask) {
    const auto image = ResourceBytes(RT_ICON, IDI_PLOVATKY_IMAGE);
    // The 296 bytes are a 40-byte header, 64 of palette, 16 colour rows of 8 bytes (128) and 16
    // mask rows of 4 bytes (64). The last two make up the 192 of biSizeImage.
    ASSERT_EQ(image.size(), 296u);
    BITMAPINFOHEADER h;
    std::memcpy(&h, image.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 16);
    EXPECT_EQ(h.biHeight, 32) << "colour rows plus mask rows";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biSizeImage, 192u);
    bool reservedZero = false;
    EXPECT_EQ(StoredPalette(image, &reservedZero),
              std::vector<COLORREF>(std::begin(standardPalette), std::end(standardPalette)));
    EXPECT_TRUE(reservedZero);
    // A mask row is 16 one-bit pixels, 2 bytes padded to 4, so the mask is the last 64 bytes. A
    // zero bit makes the pixel opaque, which DrawnIconCoversAnyBackground depends on.
    const auto mask = image.subspan(image.size() - 16 * 4);
    for (size_t i = 0; i < mask.size(); ++i) EXPECT_EQ(mask[i], 0) << "mask byte " << i;
}

TEST(Icon, GroupDirectoryHasTheOneEntry) {
    // Numbers are little-endian: 0x28, 0x01 is 0x0128 = 296, the image size checked in the test
    // above, so the two change together. The image number is written as one byte and a zero, so it
    // must stay below 256.
    const BYTE expected[20] = {
        0, 0, 1, 0, 1, 0,          // reserved, type icon, one entry
        16, 16, 16, 0, 1, 0, 4, 0,  // width, height, colours, reserved, planes, bits per pixel
        0x28, 0x01, 0, 0,          // 296 bytes
        IDI_PLOVATKY_IMAGE, 0,     // icon number
    };
    const auto group = ResourceBytes(RT_GROUP_ICON, IDI_PLOVATKY);
    ASSERT_EQ(group.size(), sizeof expected);
    EXPECT_EQ(std::vector<BYTE>(group.begin(), group.end()), std::vector<BYTE>(std::begin(expected), std::end(expected)));
}

// The window class loads the group with LoadIconA, which gives the system's icon size.
TEST(Icon, LoadIconGivesTheGroupAtTheSystemSize) {
    // LoadIconA returns a shared icon, which must not be destroyed here. The two bitmaps from
    // GetIconInfo are copies that belong to the caller, hence the deletes at the end.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PLOVATKY));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP colour{};
    ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

// Loaded at its own 16 x 16 and fully opaque: drawn over any background, every pixel is
// the icon's own.
TEST(Icon, DrawnIconCoversAnyBackground) {
    const Pixels expected = PictureFromRows(iconRows, iconLegend);
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PLOVATKY), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(FirstDifference(ReadPixels(info.hbmColor), expected), "");
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    struct Case {
        const char* name;
        COLORREF background;
    };
    // None of the icon's four colours equals either background, so a pixel that let the background
    // through would differ from the expected picture.
    const Case backgrounds[] = {{"white", white}, {"sentinel", 0x00ADBEEF}};
    for (const Case& c : backgrounds) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16, c.background);
        ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(FirstDifference(canvas.Read(), expected), "");
    }
    // Without LR_SHARED, LoadImageA gives the caller an icon of its own, unlike LoadIconA above.
    DestroyIcon(icon);
}

}  // namespace
}  // namespace restest
