// Both overlays on screen: where they lie, their colours, their fonts, and that bubbles pass
// over them (their words are tested natively, in tests/picture/texts_test.cpp).
#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render/text_overlays.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class TextOverlaysTest : public RenderFixture {};

// The overlay's grey, or a darker grey where the font's glyph edges are smoothed.
bool IsOverlayGrey(COLORREF c) {
    const int r = GetRValue(c);
    return c != black && r == GetGValue(c) && r == GetBValue(c) && r <= GetRValue(overlayColour);
}
bool IsNotBlack(COLORREF c) {
    return c != black;
}
// Pale yellow, or a shade of it where the font mapper smooths the glyphs' edges.
bool IsCaptionYellow(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return c != black && r == g && b <= r && std::abs(b * 255 - r * 160) <= 2 * 255;
}

int DefaultFontHeight(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
}

// Grey text at the top-left, four lines of it, nothing anywhere else.
TEST_F(TextOverlaysTest, TestOverlayIsGreyAtTheTopLeftOnly) {
    OpenWindow(fullWidth, fullHeight);
    world_.testOverlayOn = 1;
    for (int k = 0; k < sim::slotCount; ++k) {
        world_.bubbles[k].lastOverlap = k;
    }
    world_.stuckCount = 7;
    world_.elapsedMinutes = 42;
    const Frame f = RenderAndCapture();

    const Box any = Find(f, IsNotBlack);
    const Box grey = Find(f, IsOverlayGrey);
    ASSERT_GT(FindColour(f, overlayColour).count, 200);
    EXPECT_EQ(any.count, grey.count) << "every pixel drawn is the overlay's grey";
    const int line = DefaultFontHeight(surface_.memoryDC);
    ASSERT_GT(line, 5);
    EXPECT_LE(grey.minX, 3);
    EXPECT_LE(grey.minY, line);
    // Four lines: the last one ("007:00042:") lies below three line heights.
    EXPECT_GE(grey.maxY, 3 * line);
    EXPECT_LT(grey.maxY, 4 * line);
    // The longest line is the 48 characters of a number line.
    SIZE longest{};
    GetTextExtentPoint32A(surface_.memoryDC, "00:01:02:03:04:05:06:07:08:09:10:11:12:13:14:15:", 48, &longest);
    EXPECT_LT(grey.maxX, longest.cx + 2);
    EXPECT_GT(grey.maxX, longest.cx / 2);
}

// Pale yellow at the bottom centre of the window's client area, nothing anywhere else.
TEST_F(TextOverlaysTest, CaptionIsPaleYellowAtTheBottomCentre) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.captionOn = 1;
    const Frame f = RenderAndCapture();

    const Box any = Find(f, IsNotBlack);
    const Box yellow = Find(f, IsCaptionYellow);
    const Box exact = FindColour(f, captionColour);
    ASSERT_GT(exact.count, 30);
    EXPECT_EQ(any.count, yellow.count) << "every pixel drawn is the caption's yellow";
    const int centre2 = any.minX + any.maxX;  // twice the centre of the text
    EXPECT_NEAR(centre2, previewWidth, 8);
    EXPECT_GE(any.maxY, previewHeight - 5) << "the text rests on the bottom edge";
    EXPECT_GE(any.minY, previewHeight - 25);
    EXPECT_GT(any.maxX - any.minX, 50) << "17 characters";
}

// The caption's font was the stock GUI font in another face; it is now spelled out so that it
// stays the same on other code pages. On this Czech system it must be exactly that font still.
TEST_F(TextOverlaysTest, CaptionFontIsTheCzechStockGuiFontInItsOwnFace) {
    ASSERT_EQ(GetACP(), 1250u) << "the tests run on a Czech system";
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    InstallCountingSeam();
    world_.captionOn = 1;
    RenderFrame(surface_, world_);
    ASSERT_EQ(seamLog.fontsAsked.size(), 1u);
    LOGFONTW stock{};
    ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock), 0);
    const LOGFONTW& asked = seamLog.fontsAsked[0];
    EXPECT_STREQ(asked.lfFaceName, L"Comic Sans MS");
    std::memcpy(stock.lfFaceName, asked.lfFaceName, sizeof stock.lfFaceName);
    EXPECT_EQ(std::memcmp(&asked, &stock, sizeof stock), 0) << "height " << asked.lfHeight << " for "
                                                            << stock.lfHeight << ", character set "
                                                            << int{asked.lfCharSet} << " for " << int{stock.lfCharSet};
}

// The preview's ticks can come before its window is known (while its settings load shows a
// box): a surface without a window has no client rectangle, and the caption lies in an empty
// rectangle, so it draws nothing.
TEST_F(TextOverlaysTest, CaptionDrawsNothingWhileTheWindowIsNotSet) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.captionOn = 1;
    const Frame withWindow = RenderAndCapture();
    ASSERT_GT(Find(withWindow, IsCaptionYellow).count, 30) << "the caption shows while the window is set";

    const HWND window = surface_.window;
    surface_.window = nullptr;
    RenderFrame(surface_, world_);
    surface_.window = window;
    const Frame f = Capture();
    EXPECT_EQ(Find(f, IsCaptionYellow).count, 0) << "no caption pixel";
    EXPECT_EQ(CountNonBlack(f), 0) << "the frame is black";
}

// Fills the stack below the caller with copies of the rectangle (0, 0, width, height), its
// four fields starting at the given one: whatever the offset of a local RECT in the next
// call's frame, one of the four phases puts that rectangle right into it.
__attribute__((noinline)) void LeaveRectanglesOnTheStack(int width, int height, int phase) {
    const LONG fields[4] = {0, 0, width, height};
    [[maybe_unused]] volatile LONG stack[4096];
    for (int i = 0; i < 4096; ++i) stack[i] = fields[(i + phase) % 4];
}

// The caption's rectangle is its own empty one when the client rectangle cannot be had, never
// what the stack held before: with a rectangle of the whole window left there, no phase draws.
// Each phase is a whole frame over the sentinel, so that a frame that drew nothing shows too.
TEST_F(TextOverlaysTest, CaptionIgnoresARectangleLeftOnTheStack) {
    OpenWindow(previewWidth, previewHeight);
    world_.captionOn = 1;
    const HWND window = surface_.window;
    HBRUSH sentinel = CreateSolidBrush(sentinelColour);
    const RECT all{0, 0, previewWidth, previewHeight};
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        FillRect(surface_.windowDC, &all, sentinel);
        RedrawWholeFrameNext(surface_);
        surface_.window = nullptr;
        LeaveRectanglesOnTheStack(previewWidth, previewHeight, phase);
        RenderFrame(surface_, world_);
        surface_.window = window;
        const Frame f = Capture();
        EXPECT_EQ(CountNonBlack(f), 0) << "the caption was drawn";
    }
    DeleteObject(sentinel);
}

// The two overlays together, then both off with bubbles: only the bubbles remain.
TEST_F(TextOverlaysTest, OverlaysFollowTheirFlags) {
    struct Case {
        const char* name;
        int captionOn, testOverlayOn;
        bool wantCaption, wantOverlay;
    };
    const Case cases[] = {
        {"both off", 0, 0, false, false},
        {"caption only", 1, 0, true, false},
        {"overlay only", 0, 1, false, true},
        {"both", 1, 1, true, true},
    };
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    const COLORREF colour = RGB(255, 0, 0);
    world_.spawnedCount = 1;
    PlaceBubble(0, 100, 30, 30, colour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.captionOn = c.captionOn;
        world_.testOverlayOn = c.testOverlayOn;
        const Frame f = RenderAndCapture();
        const Box grey = Find(f, IsOverlayGrey);
        const Box yellow = Find(f, IsCaptionYellow);
        const Box red = FindColour(f, colour);
        EXPECT_EQ(grey.count > 0, c.wantOverlay);
        EXPECT_EQ(yellow.count > 0, c.wantCaption);
        EXPECT_GT(red.count, 50);
        EXPECT_EQ(grey.count + yellow.count + red.count, CountNonBlack(f)) << "nothing but texts and the bubble";
        if (c.wantOverlay) {
            EXPECT_LE(grey.minY, 3);
            EXPECT_LT(grey.maxY, previewHeight / 2 + 20) << "overlay at the top";
        }
        if (c.wantCaption) {
            EXPECT_GT(yellow.minY, previewHeight / 2) << "caption at the bottom";
        }
    }
}

// The bubbles are drawn after the texts: their outlines and glint boxes cover them.
TEST_F(TextOverlaysTest, BubblesPassOverTheTexts) {
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    world_.testOverlayOn = 1;
    world_.spawnedCount = 1;
    const COLORREF colour = RGB(0, 0, 255);
    // Glint box at (10, 10): over the first lines of the overlay.
    PlaceBubble(0, 0, 0, 50, colour);
    world_.spawnedCount = 0;
    const Frame textOnly = RenderAndCapture();
    ASSERT_TRUE(HasColourIn(textOnly, overlayColour, 10, 10, 22, 21)) << "the box must lie on text";
    world_.spawnedCount = 1;
    const Frame f = RenderAndCapture();
    EXPECT_TRUE(GlintAt(f, 10, 10));
    EXPECT_GT(FindColour(f, colour).count, 100);
    EXPECT_GT(FindColour(f, overlayColour).count, 200) << "the overlay is still there around the bubble";
}

}  // namespace
}  // namespace rendertest
