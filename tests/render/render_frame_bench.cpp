// Time per frame of RenderFrame against the floor (one black fill of a kept frame bitmap and
// one copy of the whole frame to the window, the bitmap selected into the memory DC for the
// frame and out again), side by side on the same window and DCs, in interleaved rounds; and
// against the same floor with its bitmap kept selected, since under Wine a bitmap's selection
// costs more than the fill and the copy; with 32 bubbles of 50 in play in a stepping world, overlay off and on,
// at each size given. Prints one JSON object per line for scripts/bench.
//   render_frame_bench [frames per round] [rounds] [WIDTHxHEIGHT ...]
// A window and a surface of its own, as the saver makes them, so that the figures do not
// hang on the tests' fixture.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pixel_readback.h"
#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render/surface.h"
#include "res/resource.h"
#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

constexpr char benchClassName[] = "PlovatkyRenderBench";

double NowMs() {
    LARGE_INTEGER freq, t;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every object the renderer makes goes through the seam: counting the creations there tells
// how many it makes per frame.
int objectsMade = 0;

HBITMAP WINAPI CountedBitmap(HDC dc, int w, int h) {
    ++objectsMade;
    return realGdi.createCompatibleBitmap(dc, w, h);
}
HDC WINAPI CountedDC(HDC dc) {
    ++objectsMade;
    return realGdi.createCompatibleDC(dc);
}
HRGN WINAPI CountedRegion(int l, int t, int r, int b) {
    ++objectsMade;
    return realGdi.createRectRgn(l, t, r, b);
}
HBITMAP WINAPI CountedLoad(HINSTANCE i, LPCWSTR n) {
    ++objectsMade;
    return realGdi.loadBitmapW(i, n);
}
HFONT WINAPI CountedFont(const LOGFONTW* f) {
    ++objectsMade;
    return realGdi.createFontIndirectW(f);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    if (a.size() != b.size()) return -2;  // a read-back failed
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The frame as GDI alone draws it, element by element, on the window: the black field, then
// per bubble its Arc and its glint (no texts: for frames without the overlay).
void DrawWithGdi(HDC windowDC, const sim::World& w, int width, int height) {
    PatBlt(windowDC, 0, 0, width, height, BLACKNESS);
    HBITMAP glint = LoadBitmapA(instanceHandle, MAKEINTRESOURCEA(IDB_GLINT));
    HDC glintDC = CreateCompatibleDC(windowDC);
    HGDIOBJ savedGlint = SelectObject(glintDC, glint);
    HGDIOBJ savedPen = SelectObject(windowDC, GetStockObject(DC_PEN));
    for (int k = 0; k < sim::slotCount && k != w.spawnedCount; ++k) {
        const sim::Bubble& b = w.bubbles[k];
        SetDCPenColor(windowDC, b.colour);
        Arc(windowDC, b.left, b.top, b.right, b.bottom, 0, 0, 0, 0);
        BitBlt(windowDC, b.left + w.glintOffset, b.top + w.glintOffset, w.glintWidth, w.glintHeight, glintDC, 0, 0,
               SRCCOPY);
    }
    SelectObject(windowDC, savedPen);
    SelectObject(glintDC, savedGlint);
    DeleteDC(glintDC);
    DeleteObject(glint);
    GdiFlush();
}

enum class Selection { EveryFrame, Kept };

// Milliseconds per floor frame: one black fill of the floor's bitmap in the surface's memory
// DC and one whole copy to the window, the bitmap selected for every frame or once for all.
double FloorMs(const Surface& s, HBITMAP floorBitmap, int width, int height, int frames, Selection selection) {
    HGDIOBJ kept = selection == Selection::Kept ? SelectObject(s.memoryDC, floorBitmap) : nullptr;
    const double start = NowMs();
    for (int i = 0; i < frames; ++i) {
        HGDIOBJ saved = selection == Selection::EveryFrame ? SelectObject(s.memoryDC, floorBitmap) : nullptr;
        PatBlt(s.memoryDC, 0, 0, width, height, BLACKNESS);
        BitBlt(s.windowDC, 0, 0, width, height, s.memoryDC, 0, 0, SRCCOPY);
        if (selection == Selection::EveryFrame) SelectObject(s.memoryDC, saved);
        PumpMessages();
    }
    GdiFlush();
    const double ms = (NowMs() - start) / frames;
    if (selection == Selection::Kept) SelectObject(s.memoryDC, kept);
    return ms;
}

void Run(int width, int height, int overlay, int frames, int rounds) {
    HWND window = CreateWindowExA(WS_EX_TOPMOST, benchClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, instanceHandle, nullptr);
    if (window == nullptr) return;
    PumpMessages();
    static Surface s;  // large: kept off the stack
    s = Surface{};
    OpenSurface(s, window);
    static sim::World w;
    simtest::RunStart start;  // diameter 50
    start.width = width;
    start.height = height;
    start.seed = 20240u;
    simtest::StartRunningWorld(w, start);
    w.testOverlayOn = overlay;
    for (int t = 0; t < 20000 && w.spawnedCount < sim::slotCount; ++t) sim::StepWorld(w);
    for (int t = 0; t < 200; ++t) sim::StepWorld(w);  // spread out

    // The floor's own kept bitmap, in the same memory DC.
    HBITMAP floorBitmap = CreateCompatibleBitmap(s.windowDC, width, height);
    std::vector<double> floorMs, keptFloorMs, renderMs;
    int renderedFrames = 0;
    objectsMade = 0;
    RenderFrame(s, w);
    for (int r = 0; r < rounds; ++r) {
        floorMs.push_back(FloorMs(s, floorBitmap, width, height, frames, Selection::EveryFrame));
        keptFloorMs.push_back(FloorMs(s, floorBitmap, width, height, frames, Selection::Kept));

        gdiSeam = GdiSeam{CountedBitmap, CountedDC, CountedRegion, CountedLoad, CountedFont, realGdi.deleteObject,
                          realGdi.deleteDC};
        double stepMs = 0;
        const double start = NowMs();
        for (int i = 0; i < frames; ++i) {
            const double t = NowMs();
            sim::StepWorld(w);
            stepMs += NowMs() - t;
            RenderFrame(s, w);
            PumpMessages();
        }
        GdiFlush();
        renderMs.push_back((NowMs() - start - stepMs) / frames);
        gdiSeam = realGdi;
        renderedFrames += frames;
    }
    DeleteObject(floorBitmap);
    // The frames timed must be the right ones: the window after the last changed part, the
    // whole frame drawn afresh, and (without the overlay) GDI's own drawing agree pixel for pixel.
    const std::vector<COLORREF> changed = testsupport::ReadColours(s.windowDC, width, height);
    RedrawWholeFrameNext(s);
    RenderFrame(s, w);
    const std::vector<COLORREF> whole = testsupport::ReadColours(s.windowDC, width, height);
    int gdiDiffering = -1;
    if (!overlay) {
        DrawWithGdi(s.windowDC, w, width, height);
        gdiDiffering = Differing(whole, testsupport::ReadColours(s.windowDC, width, height));
    }
    const int wholeDiffering = Differing(changed, whole);
    CloseSurface(s);
    DestroyWindow(window);
    PumpMessages();
    const double floor = Median(floorMs), keptFloor = Median(keptFloorMs), render = Median(renderMs);
    std::printf("{\"width\": %d, \"height\": %d, \"overlay\": %d, \"bubbles\": %d, \"rounds\": %d, "
                "\"frames_per_round\": %d, \"floor_ms\": %.4f, \"kept_floor_ms\": %.4f, \"render_ms\": %.4f, "
                "\"ratio\": %.3f, \"kept_floor_ratio\": %.3f, "
                "\"objects_per_frame\": %.3f, \"pixels_differing_from_whole\": %d, \"pixels_differing_from_gdi\": %d}\n",
                width, height, overlay, std::min<int>(w.spawnedCount, sim::slotCount), rounds, frames, floor,
                keptFloor, render, render / floor, render / keptFloor,
                static_cast<double>(objectsMade) / renderedFrames, wholeDiffering, gdiDiffering);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 3; i < argc; ++i) {
        int w = 0, h = 0;
        if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2) sizes.push_back({w, h});
    }
    if (sizes.empty()) sizes = {{1024, 768}, {1920, 1080}};
    instanceHandle = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = instanceHandle;
    windowClass.lpszClassName = benchClassName;
    if (RegisterClassA(&windowClass) == 0) return 1;
    for (const auto& [width, height] : sizes) {
        for (int overlay = 0; overlay <= 1; ++overlay) Run(width, height, overlay, frames, rounds);
    }
    return 0;
}
