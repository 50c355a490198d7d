// Time per frame of RenderFrame against the floor (one black fill of a kept frame bitmap and
// one copy of the whole frame to the window), side by side on the same window and DCs, in
// interleaved rounds; with 32 bubbles of 50 in play in a stepping world, overlay off and on,
// at each size given. Prints one JSON object per line for scripts/bench.
//   render_frame_bench [frames per round] [rounds] [WIDTHxHEIGHT ...]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render_fixture.h"
#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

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

// The fixture's window machinery without a test around it.
class Bench : public rendertest::RenderFixture {
public:
    void TestBody() override {}

    void Run(int width, int height, int overlay, int frames, int rounds) {
        OpenWindow(width, height);
        sim::World& w = world_;
        sim::DeriveFullScreenSizes(w);  // diameter 50
        w.glintWidth = rendertest::glintBoxWidth;
        w.glintHeight = rendertest::glintBoxHeight;
        w.testOverlayOn = overlay;
        sim::SeedRand(w, 20240u);
        sim::SeedBubbles(w);
        for (int t = 0; t < 20000 && w.spawnedCount < sim::slotCount; ++t) sim::StepWorld(w);
        for (int t = 0; t < 200; ++t) sim::StepWorld(w);  // spread out

        // The floor's own kept bitmap, in the same memory DC.
        HBITMAP floorBitmap = CreateCompatibleBitmap(surface_.windowDC, width, height);
        std::vector<double> floorMs, renderMs;
        int objectsMade = 0, renderedFrames = 0;
        RenderFrame(surface_, world_);
        for (int r = 0; r < rounds; ++r) {
            double start = NowMs();
            for (int i = 0; i < frames; ++i) {
                HGDIOBJ saved = SelectObject(surface_.memoryDC, floorBitmap);
                PatBlt(surface_.memoryDC, 0, 0, width, height, BLACKNESS);
                BitBlt(surface_.windowDC, 0, 0, width, height, surface_.memoryDC, 0, 0, SRCCOPY);
                SelectObject(surface_.memoryDC, saved);
                rendertest::PumpMessages();
            }
            GdiFlush();
            floorMs.push_back((NowMs() - start) / frames);

            rendertest::InstallCountingSeam();
            double stepMs = 0;
            start = NowMs();
            for (int i = 0; i < frames; ++i) {
                const double s = NowMs();
                sim::StepWorld(w);
                stepMs += NowMs() - s;
                RenderFrame(surface_, world_);
                rendertest::PumpMessages();
            }
            GdiFlush();
            renderMs.push_back((NowMs() - start - stepMs) / frames);
            objectsMade += rendertest::seamLog.ObjectsMade();
            renderedFrames += frames;
            gdiSeam = realGdi;
        }
        DeleteObject(floorBitmap);
        const double floor = Median(floorMs), render = Median(renderMs);
        std::printf("{\"width\": %d, \"height\": %d, \"overlay\": %d, \"bubbles\": %d, \"rounds\": %d, "
                    "\"frames_per_round\": %d, \"floor_ms\": %.4f, \"render_ms\": %.4f, \"ratio\": %.3f, "
                    "\"objects_per_frame\": %.3f}\n",
                    width, height, overlay, std::min<int>(w.spawnedCount, sim::slotCount), rounds, frames, floor,
                    render, render / floor, static_cast<double>(objectsMade) / renderedFrames);
        std::fflush(stdout);
        TearDown();
    }
};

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
    for (const auto& [width, height] : sizes) {
        for (int overlay = 0; overlay <= 1; ++overlay) {
            Bench bench;
            bench.Run(width, height, overlay, frames, rounds);
        }
    }
    return 0;
}
