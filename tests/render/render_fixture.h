// Shared machinery of the renderer tests: real topmost windows with their surfaces as the
// saver's windows, the world set up by hand, the frame read back from a window, and GDI seam
// counters.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "expected_glint.h"
#include "render/surface.h"
#include "sim/world.h"

namespace rendertest {

constexpr COLORREF black = 0x000000;
constexpr COLORREF white = 0xFFFFFF;
// Painted over the whole window before a test's frames, to show what a frame did not reach.
constexpr COLORREF sentinelColour = 0x7F3F1F;

constexpr int fullWidth = 1024;
constexpr int fullHeight = 768;
constexpr int previewWidth = 150;
constexpr int previewHeight = 110;

// The glint bitmap as drawn, rows from the top, X white and '.' black.
using testsupport::glintRows;
constexpr int glintBoxWidth = testsupport::glintWidth;
constexpr int glintBoxHeight = testsupport::glintHeight;

// What the window shows, as COLORREFs, row by row from the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Bounding box of the pixels a predicate picks; empty when count is 0.
struct Box {
    int count = 0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

// Counts the renderer's creations and deletions through the seam and keeps the set of
// objects it made that are still alive. A failing entry makes that call give null.
struct SeamLog {
    int bitmapsMade = 0;
    int glintsLoaded = 0;
    int fontsMade = 0;
    int dcsMade = 0;
    int regionsMade = 0;
    int objectsDeleted = 0;
    int dcsDeleted = 0;
    HDC lastDeletedDC = nullptr;
    std::vector<HDC> deletedDCs;  // every DC deleted through the seam, in order
    bool failFrameBitmap = false;
    bool failGlint = false;
    bool failFont = false;
    std::vector<LOGFONTW> fontsAsked;  // what every font the renderer asked for was to be
    std::set<HGDIOBJ> alive;
    std::vector<HGDIOBJ> strayDeletes;  // deletions of objects the renderer did not make
    // Everything the renderer made through the seam, however long it lived.
    int ObjectsMade() const { return bitmapsMade + glintsLoaded + fontsMade + dcsMade + regionsMade; }
};
extern SeamLog seamLog;

// Routes gdiSeam through seamLog (reset to zero); the fixture puts the real one back.
void InstallCountingSeam();

// Owns the saver's window for one test: creates it, its surface and a fresh world; removes
// them, and any further windows the test opened.
class RenderFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Opens a topmost popup at (0, 0) of the given size with its surface (window DC and memory
    // DC, as the shell opens them), paints it with the sentinel colour, and starts world_ afresh
    // at that size.
    void OpenWindow(int width, int height);
    // Another topmost popup of the test at (x, y) on the screen, painted with the sentinel, and
    // its surface; closed with the fixture. The reference stays valid for the test's life.
    Surface& OpenExtraWindow(int x, int y, int width, int height);
    // The preview's glint values (offset 5, 1 x 1) or the full-screen ones for a diameter.
    void UsePreviewGlint();
    void UseFullScreenGlint(int diameter);

    // Puts slot k at (left, top) with a square of the given side and a colour.
    void PlaceBubble(int k, int left, int top, int side, COLORREF colour);
    // Moves slot k far off the frame so that nothing of it, glint included, is visible.
    void HideBubble(int k);

    Frame Capture() const;
    // Renders the world as it stands and returns what the window then shows.
    Frame RenderAndCapture();

    Surface surface_;
    sim::World world_{};
    int width_ = 0;
    int height_ = 0;

private:
    // Releases a surface as the shell does when its window's run stops, then its window DC
    // and window.
    void CloseWindow(Surface& s);

    std::deque<Surface> extraSurfaces_;
};

// The pixels of the top-left width x height of what dc shows.
Frame ReadPixels(HDC dc, int width, int height);

Box Find(const Frame& f, bool (*pick)(COLORREF));
Box FindColour(const Frame& f, COLORREF c);
int CountNonBlack(const Frame& f);

// Whether colour c appears within [x0, x1] x [y0, y1] (clipped to the frame).
bool HasColourIn(const Frame& f, COLORREF c, int x0, int y0, int x1, int y1);

// Checks that the 13 x 12 glint (or its top-left w x h) lies at (x, y); reports the first mismatch.
::testing::AssertionResult GlintAt(const Frame& f, int x, int y, int w = glintBoxWidth, int h = glintBoxHeight);

// What the window of surface s shows, its client area whole.
Frame CaptureWindow(const Surface& s);

// Keeps the test's own window responsive between frames (no painting happens in it).
void PumpMessages();

}  // namespace rendertest
