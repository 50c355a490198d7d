// The renderer tests' windows and surfaces, read-back and seam counters.
#include "render_fixture.h"

#include <algorithm>

#include "pixel_readback.h"
#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"

namespace rendertest {

// Gives the renderer tests a real window, a world set by hand and the window's pixels read back,
// and wraps the GDI seam in functions that count into the shared seamLog. OpenWindow comes first,
// since it fills surface_ and starts world_ afresh; glint and bubble values follow it.
// RenderAndCapture then draws through surface_ and reads the window DC. TearDown puts the real
// seam back before it closes the windows, so their closing does not change the counts.
SeamLog seamLog;

namespace {

// The memory DCs the fixture's surfaces opened: the shell's, not the renderer's, though the
// renderer deletes one after a frame bitmap that cannot be made.
std::set<HDC> shellMemoryDCs;

constexpr char windowClass[] = "PlovatkyRenderTest";

// Paints nothing: the window must show exactly what the frames put there.
LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        // Nonzero tells Windows the background is dealt with, so the pixels already there stay.
        return 1;
    case WM_PAINT:
        // Without validation WM_PAINT would keep coming and the loop in PumpMessages would not
        // end.
        ValidateRect(hwnd, nullptr);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterTestClass() {
    // A class name can be registered once per process. A failed attempt leaves this false, so the
    // next window tries again.
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = windowClass;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    registered = RegisterClassA(&wc) != 0;
}

HBITMAP WINAPI CountingCreateCompatibleBitmap(HDC dc, int w, int h) {
    // A forced failure returns before the real call, so it neither counts nor adds to alive.
    if (seamLog.failFrameBitmap) {
        return nullptr;
    }
    HBITMAP b = realGdi.createCompatibleBitmap(dc, w, h);
    if (b != nullptr) {
        ++seamLog.bitmapsMade;
        seamLog.alive.insert(b);
    }
    return b;
}

HDC WINAPI CountingCreateCompatibleDC(HDC dc) {
    HDC made = realGdi.createCompatibleDC(dc);
    if (made != nullptr) {
        ++seamLog.dcsMade;
        // DCs, regions, bitmaps and fonts share the one alive set, so an empty set means nothing
        // counted is left over.
        seamLog.alive.insert(made);
    }
    return made;
}

HRGN WINAPI CountingCreateRectRgn(int left, int top, int right, int bottom) {
    HRGN made = realGdi.createRectRgn(left, top, right, bottom);
    if (made != nullptr) {
        ++seamLog.regionsMade;
        seamLog.alive.insert(made);
    }
    return made;
}

HBITMAP WINAPI CountingLoadBitmapW(HINSTANCE inst, LPCWSTR name) {
    if (seamLog.failGlint) {
        return nullptr;
    }
    HBITMAP b = realGdi.loadBitmapW(inst, name);
    if (b != nullptr) {
        ++seamLog.glintsLoaded;
        seamLog.alive.insert(b);
    }
    return b;
}

HFONT WINAPI CountingCreateFontIndirectW(const LOGFONTW* lf) {
    // Recorded before the forced failure, so a refused font shows up here while fontsMade stays
    // the same.
    seamLog.fontsAsked.push_back(*lf);
    if (seamLog.failFont) {
        return nullptr;
    }
    HFONT f = realGdi.createFontIndirectW(lf);
    if (f != nullptr) {
        ++seamLog.fontsMade;
        seamLog.alive.insert(f);
    }
    return f;
}

BOOL WINAPI CountingDeleteObject(HGDIOBJ obj) {
    ++seamLog.objectsDeleted;
    // Erasing tells whether the handle was known. A second deletion of the same handle finds
    // nothing and counts as stray, as does an object made before the seam was installed.
    if (seamLog.alive.erase(obj) == 0) {
        seamLog.strayDeletes.push_back(obj);
    }
    return realGdi.deleteObject(obj);
}

BOOL WINAPI CountingDeleteDC(HDC dc) {
    ++seamLog.dcsDeleted;
    seamLog.lastDeletedDC = dc;
    seamLog.deletedDCs.push_back(dc);
    // A surface's memory DC is the shell's, any other DC must be one the renderer made.
    if (shellMemoryDCs.erase(dc) == 0 && seamLog.alive.erase(dc) == 0) {
        // Reached only when neither set held dc. The erase above also forgets a surface's DC, so
        // deleting that DC twice ends here.
        seamLog.strayDeletes.push_back(dc);
    }
    return realGdi.deleteDC(dc);
}

}  // namespace

void InstallCountingSeam() {
    // This clears the fail flags too, so a test sets them after installing the seam.
    seamLog = SeamLog{};
    gdiSeam = GdiSeam{CountingCreateCompatibleBitmap, CountingCreateCompatibleDC, CountingCreateRectRgn,
                      CountingLoadBitmapW,            CountingCreateFontIndirectW, CountingDeleteObject,
                      CountingDeleteDC};
}

void PumpMessages() {
    MSG msg;
    // The null window takes messages for every window of this thread, and PeekMessageA returns at
    // once when none are left.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

namespace {

// A topmost popup painted with the sentinel, and its surface opened as the shell opens it.
void OpenTestWindow(Surface& s, int x, int y, int width, int height) {
    RegisterTestClass();
    instanceHandle = GetModuleHandleA(nullptr);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, instanceHandle, nullptr);
    ASSERT_NE(window, nullptr);
    // Messages pending from the creation are handled before the sentinel is painted.
    PumpMessages();
    OpenSurface(s, window);
    ASSERT_NE(s.windowDC, nullptr);
    ASSERT_NE(s.memoryDC, nullptr);
    // Lets CountingDeleteDC accept this DC, which was not made through the counting functions.
    shellMemoryDCs.insert(s.memoryDC);

    HBRUSH sentinelBrush = CreateSolidBrush(sentinelColour);
    RECT all{0, 0, width, height};
    FillRect(s.windowDC, &all, sentinelBrush);
    DeleteObject(sentinelBrush);
    // GDI may batch drawing calls; the flush finishes the fill before a test reads the window.
    GdiFlush();
}

}  // namespace

void RenderFixture::OpenWindow(int width, int height) {
    width_ = width;
    height_ = height;
    OpenTestWindow(surface_, 0, 0, width, height);
    sim::InitWorld(world_, width, height);
}

Surface& RenderFixture::OpenExtraWindow(int x, int y, int width, int height) {
    // A deque keeps references to its elements valid when more are added at the end, so earlier
    // returned surfaces stay usable.
    Surface& s = extraSurfaces_.emplace_back();
    OpenTestWindow(s, x, y, width, height);
    return s;
}

void RenderFixture::CloseWindow(Surface& s) {
    // A memory DC the renderer already deleted is forgotten here too.
    const HDC memory = s.memoryDC;
    CloseSurface(s);
    // Uses the copy taken before CloseSurface. GDI can reuse handle values, and a stale entry
    // would let an unrelated DC pass as a surface's.
    shellMemoryDCs.erase(memory);
    if (s.window != nullptr) {
        DestroyWindow(s.window);
    }
    // The emptied surface has no window, so a test may call TearDown itself between cases and the
    // framework can call it again afterwards.
    s = Surface{};
}

void RenderFixture::TearDown() {
    gdiSeam = realGdi;
    for (Surface& s : extraSurfaces_) {
        CloseWindow(s);
    }
    extraSurfaces_.clear();
    CloseWindow(surface_);
    shellMemoryDCs.clear();
    PumpMessages();
}

void RenderFixture::UsePreviewGlint() {
    world_.glintOffset = 5;
    world_.glintWidth = 1;
    world_.glintHeight = 1;
}

void RenderFixture::UseFullScreenGlint(int diameter) {
    world_.settings.diameter = diameter;
    // Whole-number division: diameter 50 gives offset 10, so a bubble at (100, 100) has its glint
    // at (110, 110).
    world_.glintOffset = diameter / 5;
    world_.glintWidth = glintBoxWidth;
    world_.glintHeight = glintBoxHeight;
}

void RenderFixture::PlaceBubble(int k, int left, int top, int side, COLORREF colour) {
    sim::Bubble& b = world_.bubbles[k];
    b.left = left;
    b.top = top;
    // GDI leaves out the right and bottom edges: left 400 with side 50 gives right 450, and the
    // last column drawn is 449.
    b.right = left + side;
    b.bottom = top + side;
    b.colour = colour;
}

void RenderFixture::HideBubble(int k) {
    PlaceBubble(k, -5000, -5000, 10, 0x123456);
}

Frame ReadPixels(HDC source, int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels = testsupport::ReadColours(source, width, height);
    // After a failed read the frame is filled with zeros, which are black, so At stays within
    // range while the test goes on.
    if (f.pixels.empty()) {
        ADD_FAILURE() << "cannot make the read-back bitmap";
        f.pixels.resize(static_cast<size_t>(width) * height);
    }
    return f;
}

Frame RenderFixture::Capture() const {
    return ReadPixels(surface_.windowDC, width_, height_);
}

Frame RenderFixture::RenderAndCapture() {
    RenderFrame(surface_, world_);
    return Capture();
}

Frame CaptureWindow(const Surface& s) {
    RECT client{};
    GetClientRect(s.window, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    return ReadPixels(s.windowDC, client.right, client.bottom);
}

namespace {

template <typename Pick>
Box FindWhere(const Frame& f, Pick pick) {
    Box b;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (!pick(f.At(x, y))) {
                continue;
            }
            // The first hit sets all four edges, because a starting minimum of 0 would never move.
            // Hits at (5, 2) and (3, 4) give x 3 to 5 and y 2 to 4.
            if (b.count++ == 0) {
                b.minX = b.maxX = x;
                b.minY = b.maxY = y;
            } else {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
        }
    }
    return b;
}

}  // namespace

Box Find(const Frame& f, bool (*pick)(COLORREF)) {
    return FindWhere(f, pick);
}

Box FindColour(const Frame& f, COLORREF c) {
    // A lambda that captures c cannot become the plain function pointer Find takes, so this goes
    // to the template directly.
    return FindWhere(f, [c](COLORREF pixel) { return pixel == c; });
}

int CountNonBlack(const Frame& f) {
    return Find(f, [](COLORREF c) { return c != black; }).count;
}

bool HasColourIn(const Frame& f, COLORREF c, int x0, int y0, int x1, int y1) {
    // Both ends are included. A box wholly outside the frame leaves the clipped range empty and
    // gives false.
    for (int y = std::max(y0, 0); y <= std::min(y1, f.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, f.width - 1); ++x) {
            if (f.At(x, y) == c) {
                return true;
            }
        }
    }
    return false;
}

::testing::AssertionResult GlintAt(const Frame& f, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int px = x + col;
            const int py = y + row;
            // Pixels beyond the frame are skipped, so a glint cut by the edge is checked only on
            // its visible part.
            if (!f.Inside(px, py)) {
                continue;
            }
            // The '.' pixels must be black as well: the glint covers its whole box, and an outline
            // showing through is a mismatch.
            const COLORREF want = glintRows[row][col] == 'X' ? white : black;
            if (f.At(px, py) != want) {
                return ::testing::AssertionFailure()
                       << "glint pixel (" << col << ", " << row << ") at (" << px << ", " << py << ") is 0x"
                       << std::hex << f.At(px, py) << ", want 0x" << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
