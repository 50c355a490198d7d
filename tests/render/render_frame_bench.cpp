// Time per full-screen frame with 32 bubbles, and what its parts cost, printed for the record.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/surfaces.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace {

HBITMAP WINAPI NoGlint(HINSTANCE, LPCSTR) {
    return nullptr;
}

double Now() {
    LARGE_INTEGER freq, t;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// The fixture's window machinery without a test around it.
class Bench : public rendertest::RenderFixture {
public:
    void TestBody() override {}
    void Run(int frames) {
        const double t0 = Now();
        OpenWindow(rendertest::fullWidth, rendertest::fullHeight);
        std::printf("opening the window: %.1f ms\n", Now() - t0);
        UseFullScreenGlint(50);
        for (int k = 0; k < sim::slotCount; ++k) {
            PlaceBubble(k, 20 + (k % 8) * 120, 20 + (k / 8) * 180, 50, RGB(40 + 6 * k, 200 - 3 * k, 255 - 5 * k));
        }
        struct Variant {
            const char* name;
            int spawned;
            int overlay;
            bool glint;
        };
        const Variant variants[] = {
            {"black frame only", 0, 0, true},
            {"32 outlines, no glint", 32, 0, false},
            {"32 bubbles", 32, 0, true},
            {"32 bubbles and the test overlay", 32, 1, true},
        };
        for (const Variant& v : variants) {
            ReleaseFrameObjects();
            gdiSeam.loadBitmapA = v.glint ? realGdi.loadBitmapA : NoGlint;
            sim::world.spawnedCount = v.spawned;
            sim::world.testOverlayOn = v.overlay;
            RenderFrame();
            const double start = Now();
            for (int i = 0; i < frames; ++i) {
                sim::world.bubbles[i % 32].left += (i & 1) ? -1 : 1;
                sim::world.bubbles[i % 32].right += (i & 1) ? -1 : 1;
                RenderFrame();
            }
            GdiFlush();
            std::printf("%s, 1024 x 768: %.3f ms per frame over %d frames\n", v.name, (Now() - start) / frames, frames);
        }
        const double t1 = Now();
        TearDown();
        std::printf("closing the window: %.1f ms\n", Now() - t1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    Bench bench;
    bench.Run(frames);
    return 0;
}
