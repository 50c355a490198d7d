// The full-screen window's paint handler: a part of the window that was drawn over and
// invalidated shows the last frame again at once, without waiting for the next tick.
#include <windows.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/saver_window.h"
#include "app_test_support.h"
#include "render/surfaces.h"
#include "sim/world.h"

namespace {

constexpr char paintClassName[] = "SaverPaintUnderTest";

std::vector<std::uint32_t> WindowPixels(HWND window, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC dc = GetDC(window);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP dib = CreateDIBSection(copy, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ saved = SelectObject(copy, dib);
    BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0xFFFFFF;
    SelectObject(copy, saved);
    DeleteObject(dib);
    DeleteDC(copy);
    ReleaseDC(window, dc);
    return pixels;
}

TEST(WindowPaintTest, InvalidatedAreaShowsTheLastFrameAgain) {
    ASSERT_TRUE(app_test::WriteSettingsKey(app_test::StoredSettings{32, 30, 0}));
    app_test::ResetProcessState();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = paintClassName;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    const int width = sim::world.screenWidth, height = sim::world.screenHeight;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, paintClassName, "Froth-Flotter", WS_POPUP, 0, 0, width, height,
                                  nullptr, nullptr, instanceHandle, nullptr);
    ASSERT_NE(window, nullptr);
    mainWindow = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    for (int t = 0; t < 400; ++t) SendMessageA(window, WM_TIMER, 1, 0);
    const std::vector<std::uint32_t> frame = WindowPixels(window, width, height);
    int lit = 0;
    for (std::uint32_t p : frame) lit += p != 0;
    EXPECT_GT(lit, 200) << "the frame shows bubbles";

    struct Area {
        const char* name;
        RECT rect;
    };
    const Area areas[] = {{"top-left corner", {0, 0, 200, 150}}, {"whole window", {0, 0, width, height}},
                          {"a strip", {50, height / 2, width - 50, height / 2 + 40}}};
    HBRUSH scribble = CreateSolidBrush(RGB(12, 34, 56));
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        HDC dc = GetDC(window);
        FillRect(dc, &a.rect, scribble);
        ReleaseDC(window, dc);
        EXPECT_NE(WindowPixels(window, width, height), frame) << "the scribble shows";
        InvalidateRect(window, &a.rect, TRUE);
        UpdateWindow(window);
        EXPECT_EQ(WindowPixels(window, width, height), frame);
    }
    DeleteObject(scribble);
    DestroyWindow(window);
    app_test::DispatchPending();
    app_test::DeleteSettingsKey();
}

}  // namespace
