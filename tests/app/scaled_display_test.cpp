// The full-screen saver at the display scale of the box it runs in (LogPixels; 96 in the common
// test workers, 120, 144 and 192 in boxes of their own): its world is the trace of the monitor
// in logical pixels, every bubble is drawn at its logical place times the scale with an outline
// of the whole scale and the glint's art enlarged by it, and the pointer must travel 5 logical
// pixels sideways to end the run.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/preview_window.h"
#include "app/saver_rules.h"
#include "app/saver_window.h"
#include "app/views.h"
#include "app_test_support.h"
#include "expected_glint.h"
#include "pixel_readback.h"
#include "render/display_scale.h"
#include "render/shell_handles.h"
#include "sim/world.h"
#include "trace_process.h"

namespace {

using app_test::DispatchPending;
using app_test::Position;

constexpr wchar_t saverClassName[] = L"SaverAtTheBoxScale";

constexpr std::int32_t storedCount = 12;
constexpr std::int32_t storedDiameter = 50;
constexpr int tickCount = 600;

// The DPI of the box: what the screen reports, which must be what the box was made for.
int BoxDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

void ExpectBoxDpi(int dpi) {
    if (const char* expected = std::getenv("PLOVATKY_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected)) << "the box's LogPixels did not take";
    }
}

class ScaledDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        dpi = BoxDpi();
        ExpectBoxDpi(dpi);
        ASSERT_TRUE(app_test::WriteSettingsKey({storedCount, storedDiameter, 0}));
        app_test::ResetProcessState();
        window = app_test::CreateSaverWindowOfClass(saverClassName);
        ASSERT_NE(window, nullptr);
        KillTimer(window, 1);
    }

    void TearDown() override {
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
        DispatchPending();
        app_test::DeleteSettingsKey();
    }

    // The last frame as the surface keeps it: its bitmap stays in the memory DC.
    std::vector<COLORREF> KeptFrame() const {
        const Surface& s = MainView().surface;
        EXPECT_EQ(GetCurrentObject(s.memoryDC, OBJ_BITMAP), s.frameBitmap);
        return testsupport::ReadColours(s.memoryDC, s.frameWidth, s.frameHeight);
    }

    int dpi = 0;
    HWND window = nullptr;
};

TEST_F(ScaledDisplay, TheWorldIsTheTraceOfTheMonitorInLogicalPixels) {
    const View& main = MainView();
    EXPECT_EQ(main.surface.dpi, dpi) << "the window's DPI is the monitor's";
    const std::int32_t width = MulDiv(GetSystemMetrics(SM_CXSCREEN), 96, dpi);
    const std::int32_t height = MulDiv(GetSystemMetrics(SM_CYSCREEN), 96, dpi);
    EXPECT_EQ(main.world.screenWidth, width);
    EXPECT_EQ(main.world.screenHeight, height);
    EXPECT_EQ(main.world.settings.diameter, storedDiameter) << "the same diameter at every scale";
    for (int t = 0; t < tickCount; ++t) SendMessageA(window, WM_TIMER, 1, 0);
    app_test::ExpectWorldMatchesTrace(
        main.world, {width, height, storedCount, storedDiameter, 0, RunSeed(), 0, tickCount});
}

// A bubble's pixels in the frame, where no other bubble comes near.
struct Placed {
    int slot;
    int left, top, right, bottom;  // the outline's rectangle in frame pixels
    int glintX, glintY;            // the glint's top-left corner in frame pixels
};

bool Apart(const Placed& a, const Placed& b, int margin) {
    return a.right + margin < b.left || b.right + margin < a.left || a.bottom + margin < b.top ||
           b.bottom + margin < a.top;
}

// The bubbles of the world in frame pixels.
std::vector<Placed> PlacedBubbles(const sim::World& w, int dpi) {
    std::vector<Placed> placed;
    for (int k = 0; k < w.spawnedCount && k < sim::slotCount; ++k) {
        const sim::Bubble& b = w.bubbles[k];
        placed.push_back({k, MulDiv(b.left, dpi, 96), MulDiv(b.top, dpi, 96), MulDiv(b.right, dpi, 96),
                          MulDiv(b.bottom, dpi, 96), MulDiv(b.left + w.glintOffset, dpi, 96),
                          MulDiv(b.top + w.glintOffset, dpi, 96)});
    }
    return placed;
}

// The bubbles wholly inside the frame with no other near them: the ones whose pixels are theirs alone.
std::vector<Placed> AloneInside(const std::vector<Placed>& placed, int frameWidth, int frameHeight) {
    std::vector<Placed> alone;
    for (const Placed& p : placed) {
        const bool inside = p.left >= 2 && p.top >= 2 && p.right + 2 < frameWidth && p.bottom + 2 < frameHeight;
        const bool apart = std::all_of(placed.begin(), placed.end(),
                                       [&](const Placed& o) { return o.slot == p.slot || Apart(p, o, 4); });
        if (inside && apart) alone.push_back(p);
    }
    return alone;
}

TEST_F(ScaledDisplay, EveryBubbleIsDrawnAtItsLogicalPlaceTimesTheScale) {
    const View& main = MainView();
    const sim::World& w = main.world;
    const Surface& s = main.surface;
    // The seed is the clock's: a crowded moment is ticked past, a frame at a time, until at
    // least three bubbles stand alone.
    constexpr int enoughAlone = 3;
    constexpr int extraTickLimit = 2000;
    for (int t = 0; t < tickCount; ++t) SendMessageA(window, WM_TIMER, 1, 0);
    auto enough = [&] {
        return AloneInside(PlacedBubbles(w, dpi), s.frameWidth, s.frameHeight).size() >= size_t{enoughAlone};
    };
    for (int t = 0; t < extraTickLimit && !enough(); ++t) SendMessageA(window, WM_TIMER, 1, 0);
    ASSERT_EQ(s.frameWidth, MulDiv(w.screenWidth, dpi, 96));
    ASSERT_EQ(s.frameHeight, MulDiv(w.screenHeight, dpi, 96));
    const int whole = std::max(1, (dpi + 48) / 96);
    const int glintWidth = testsupport::glintWidth * whole;
    const int glintHeight = testsupport::glintHeight * whole;

    const std::vector<Placed> alone = AloneInside(PlacedBubbles(w, dpi), s.frameWidth, s.frameHeight);
    const std::vector<COLORREF> frame = KeptFrame();
    ASSERT_EQ(frame.size(), static_cast<size_t>(s.frameWidth) * s.frameHeight);
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * s.frameWidth + x]; };

    int checked = 0;
    for (const Placed& p : alone) {
        ++checked;
        const COLORREF colour = w.bubbles[p.slot].colour;
        SCOPED_TRACE("slot " + std::to_string(p.slot) + " at " + std::to_string(p.left) + "," + std::to_string(p.top));

        // The outline's pixels span its rectangle, as far as the rasteriser's pixel allows.
        int minX = s.frameWidth, minY = s.frameHeight, maxX = -1, maxY = -1;
        for (int y = p.top - 2; y <= p.bottom + 2; ++y) {
            for (int x = p.left - 2; x <= p.right + 2; ++x) {
                if (at(x, y) != colour) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        EXPECT_NEAR(minX, p.left, 1);
        EXPECT_NEAR(minY, p.top, 1);
        EXPECT_NEAR(maxX, p.right - 1, 1);
        EXPECT_NEAR(maxY, p.bottom - 1, 1);

        // Across the middle third of its height, the left side of the outline is never thinner
        // than the whole scale, and at its thinnest exactly that.
        int thinnest = s.frameWidth;
        const int third = (p.bottom - p.top) / 3;
        for (int y = p.top + third; y <= p.bottom - third; ++y) {
            int x = p.left - 2;
            while (x < p.right && at(x, y) != colour) ++x;
            int run = 0;
            while (x + run < p.right && at(x + run, y) == colour) ++run;
            thinnest = std::min(thinnest, run);
        }
        EXPECT_EQ(thinnest, whole) << "outline width";

        // The glint: its art, every pixel a whole-scale square, white and black alike.
        int wrong = 0;
        for (int y = 0; y < glintHeight; ++y) {
            for (int x = 0; x < glintWidth; ++x) {
                const bool lit = testsupport::glintRows[y / whole][x / whole] == 'X';
                if (at(p.glintX + x, p.glintY + y) != (lit ? RGB(255, 255, 255) : RGB(0, 0, 0))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "glint pixels that differ from the art enlarged " << whole << " times";
        // Nothing of the glint beyond that size.
        EXPECT_NE(at(p.glintX + glintWidth, p.glintY + glintHeight - 1), RGB(255, 255, 255));
    }
    std::printf("checked %d bubbles at %d dpi\n", checked, dpi);
    EXPECT_GE(checked, enoughAlone) << "too few bubbles stood alone to be checked";
}

// Sideways moves from the start, in the monitor's pixels: the least that ends the run is the
// first distance of 5 logical pixels or more, |dx| x 96 >= 5 x DPI.
TEST_F(ScaledDisplay, ThePointerMustMoveFiveLogicalPixelsSideways) {
    const int ending = (5 * dpi + 95) / 96;
    struct Case {
        const char* name;
        int dx;
        bool ends;
    } cases[] = {
        {"one pixel short, right", ending - 1, false},
        {"one pixel short, left", -(ending - 1), false},
        {"five logical pixels, right", ending, true},
        {"five logical pixels, left", -ending, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSaverRules();
        startCursor = {500, 400};
        SendMessageA(window, WM_MOUSEMOVE, 0, Position(startCursor.x + c.dx, startCursor.y + 50));
        EXPECT_EQ(DispatchPending(), c.ends) << "a move of " << c.dx << " pixels at " << dpi << " DPI";
    }
}

// The system moves the window to a monitor of another scale: the window takes the suggested
// rectangle, and its world starts afresh at the size of the monitor in the new logical pixels.
TEST_F(ScaledDisplay, ADpiChangeRefitsTheWindowAndStartsTheWorldAtTheNewScale) {
    const int newDpi = dpi == 96 ? 144 : 96;
    for (int t = 0; t < 100; ++t) SendMessageA(window, WM_TIMER, 1, 0);
    ASSERT_GT(MainView().world.spawnProgress, 0);
    RECT suggested = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested)), 0);
    const View& main = MainView();
    EXPECT_EQ(main.surface.dpi, newDpi);
    EXPECT_EQ(main.world.screenWidth, MulDiv(suggested.right, 96, newDpi));
    EXPECT_EQ(main.world.screenHeight, MulDiv(suggested.bottom, 96, newDpi));
    EXPECT_EQ(main.world.spawnProgress, 0) << "the bubbles enter afresh";
    EXPECT_EQ(main.world.settings.diameter, storedDiameter) << "the run's settings go on";
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(EqualRect(&placed, &suggested));
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(main.surface.frameWidth, MulDiv(main.world.screenWidth, newDpi, 96));
    EXPECT_EQ(main.surface.glintScale, std::max(1, (newDpi + 48) / 96)) << "the glint enlarged for the new scale";
    EXPECT_FALSE(DispatchPending()) << "the run goes on";
}

// The info dialog as a right click opens it, seen from inside its modal loop: where it stands
// and the work area of the monitor it stands on.
struct SeenInfoDialog {
    bool seen = false;
    RECT placed{};
    RECT workArea{};
    DWORD started = 0;
};
SeenInfoDialog seenInfo;

constexpr DWORD infoDeadlineMs = 10000;

BOOL CALLBACK NoteAndCloseInfoDialog(HWND window, LPARAM) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    GetWindowRect(window, &seenInfo.placed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    seenInfo.workArea = monitor.rcWork;
    seenInfo.seen = true;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return FALSE;
}

// A thread timer: the dialog's modal loop runs it.
void CALLBACK NoteInfoDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), NoteAndCloseInfoDialog, 0);
    if (seenInfo.seen) {
        KillTimer(nullptr, timer);
    } else if (GetTickCount() - seenInfo.started > infoDeadlineMs) {
        KillTimer(nullptr, timer);
        PostQuitMessage(0);  // ends the modal loop
    }
}

// Scaled with the monitor, the dialog stands where it does at 96 DPI (its corner 100 scaled
// pixels left of and above the centre) as long as it fits in the monitor's work area, and is
// moved up or left only as far as it must to stay inside: at 192 DPI on 1024 x 768 it is 590
// pixels tall, 6 more than the room below its corner.
TEST_F(ScaledDisplay, TheInfoDialogStaysWithinTheMonitorsWorkArea) {
    seenInfo = SeenInfoDialog{};
    seenInfo.started = GetTickCount();
    SetTimer(nullptr, 0, 20, NoteInfoDialog);
    SendMessageA(window, WM_RBUTTONUP, 0, Position(500, 400));
    ASSERT_TRUE(seenInfo.seen) << "the info dialog did not show up";
    const RECT& placed = seenInfo.placed;
    const RECT& work = seenInfo.workArea;
    const LONG width = MulDiv(285, dpi, 96);
    const LONG height = MulDiv(295, dpi, 96);
    EXPECT_EQ(placed.right - placed.left, width);
    EXPECT_EQ(placed.bottom - placed.top, height);
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.right, work.right) << "at " << dpi << " DPI";
    EXPECT_LE(placed.bottom, work.bottom) << "at " << dpi << " DPI";
    const LONG offset = MulDiv(100, dpi, 96);
    const LONG x = GetSystemMetrics(SM_CXSCREEN) / 2 - offset;
    const LONG y = GetSystemMetrics(SM_CYSCREEN) / 2 - offset;
    EXPECT_EQ(placed.left, std::min(x, work.right - width));
    EXPECT_EQ(placed.top, std::min(y, work.bottom - height));
    if (dpi == 96) {
        EXPECT_EQ(placed.left, x) << "at 100 % the dialog stands where it always did";
        EXPECT_EQ(placed.top, y);
    }
    EXPECT_FALSE(DispatchPending()) << "the run goes on";
}

constexpr char previewHostClassName[] = "PreviewHostAtTheBoxScale";
constexpr char previewClassName[] = "PreviewAtTheBoxScale";

HWND CreatePreviewIn(int width, int height, HWND& host) {
    const HINSTANCE instance = instanceHandle;
    app_test::RegisterTestClass(previewHostClassName, DefWindowProcA);
    app_test::RegisterTestClass(previewClassName, PreviewWindowProc);
    host = CreateWindowExA(0, previewHostClassName, "host", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           instance, nullptr);
    if (host == nullptr) return nullptr;
    mainWindow = CreateWindowExA(0, previewClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, host,
                                 nullptr, instance, nullptr);
    return mainWindow;
}

// The preview at its window's DPI: a host of the small size shows the 150 x 110 world scaled,
// a larger one a world of its logical size.
TEST_F(ScaledDisplay, ThePreviewFollowsTheSameRuleAtItsWindowsDpi) {
    struct Case {
        const char* name;
        int logicalWidth, logicalHeight;  // the host's client area in logical pixels
        int worldWidth, worldHeight;
    } cases[] = {
        {"the small preview of a settings page", 152, 112, 150, 110},
        {"a large host", 640, 480, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_test::ResetProcessState();
        HWND host = nullptr;
        const HWND preview = CreatePreviewIn(MulDiv(c.logicalWidth, dpi, 96), MulDiv(c.logicalHeight, dpi, 96), host);
        ASSERT_NE(preview, nullptr);
        KillTimer(preview, 1);
        const View& main = MainView();
        EXPECT_EQ(main.surface.dpi, dpi);
        EXPECT_NEAR(main.world.screenWidth, c.worldWidth, 1);
        EXPECT_NEAR(main.world.screenHeight, c.worldHeight, 1);
        SendMessageA(preview, WM_TIMER, 1, 0);
        EXPECT_EQ(main.surface.frameWidth, MulDiv(main.world.screenWidth, dpi, 96));
        EXPECT_EQ(main.surface.frameHeight, MulDiv(main.world.screenHeight, dpi, 96));
        DestroyWindow(host);
        DispatchPending();
    }
    mainWindow = window;
}

}  // namespace
