// The full-screen window's paint handler: a part of the window that was drawn over and
// invalidated shows the last frame again at once, without waiting for the next tick.
#include <windows.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/saver_window.h"
#include "app/views.h"
#include "app_test_support.h"
#include "pixel_readback.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

constexpr char paintClassName[] = "SaverPaintUnderTest";

// Reads through the window's own DC, so it sees what was drawn straight onto the window as well as
// what the saver painted.
std::vector<COLORREF> WindowPixels(HWND window, int width, int height) {
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels = testsupport::ReadColours(dc, width, height);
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
    const int width = MainView().world.screenWidth, height = MainView().world.screenHeight;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, paintClassName, "Froth-Flotter", WS_POPUP, 0, 0, width, height,
                                  nullptr, nullptr, instanceHandle, nullptr);
    ASSERT_NE(window, nullptr);
    mainWindow = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    // Ticks are sent straight to the window procedure. Queued timer messages wait until
    // DispatchPending at the end, so no tick can change the picture between this snapshot and the
    // comparisons below.
    for (int t = 0; t < 400; ++t) SendMessageA(window, WM_TIMER, 1, 0);
    const std::vector<COLORREF> frame = WindowPixels(window, width, height);
    int lit = 0;
    // Black is 0 as a COLORREF, so this counts the pixels that are not black. An all-black frame
    // would let a mere background erase pass as a repaint.
    for (std::uint32_t p : frame) lit += p != 0;
    EXPECT_GT(lit, 200) << "the frame shows bubbles";

    struct Area {
        const char* name;
        RECT rect;
    };
    // Right and bottom edges are exclusive: at a height of 768 the strip covers rows 384 to 423.
    const Area areas[] = {{"top-left corner", {0, 0, 200, 150}}, {"whole window", {0, 0, width, height}},
                          {"a strip", {50, height / 2, width - 50, height / 2 + 40}}};
    HBRUSH scribble = CreateSolidBrush(RGB(12, 34, 56));
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        HDC dc = GetDC(window);
        FillRect(dc, &a.rect, scribble);
        ReleaseDC(window, dc);
        // Without this check, a fill that never showed would let the last comparison pass with
        // nothing repainted.
        EXPECT_NE(WindowPixels(window, width, height), frame) << "the scribble shows";
        InvalidateRect(window, &a.rect, TRUE);
        // Drawing through GetDC invalidates nothing, hence the explicit call above; UpdateWindow
        // then sends WM_PAINT at once, bypassing the queue.
        UpdateWindow(window);
        EXPECT_EQ(WindowPixels(window, width, height), frame);
    }
    DeleteObject(scribble);
    DestroyWindow(window);
    app_test::DispatchPending();
    app_test::DeleteSettingsKey();
}

}  // namespace
