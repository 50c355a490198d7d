// Cost of the world step against the 50 ms frame budget, measured in this run: the mean
// tick of a full screen with 32 bubbles, and the heaviest regular tick, the one that
// recolours all 32 slots (about 1.4 million draws). Exits non-zero when either takes more
// than its share of the budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sim/census.h"
#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim/wrap.h"
#include "sim_fixtures.h"

namespace {

constexpr double frameBudgetNs = 50e6;  // one timer tick of 50 ms

// All 32 in play, well spread.
sim::World RunningWorld() {
    return simtest::RunningWorld({}, 2500);
}

void BM_StepWorldMeanTick(benchmark::State& state) {
    sim::World w = RunningWorld();
    for (auto _ : state) {
        sim::StepWorld(w);
        benchmark::DoNotOptimize(w.randState);
    }
}
BENCHMARK(BM_StepWorldMeanTick)->MinTime(0.5);

void BM_StepWorldRefreshTick(benchmark::State& state) {
    sim::World w = RunningWorld();
    for (auto _ : state) {
        w.colourTicks = sim::colourRefreshPeriod - 1;
        sim::StepWorld(w);
        benchmark::DoNotOptimize(w.bubbles[31].colour);
    }
}
BENCHMARK(BM_StepWorldRefreshTick)->MinTime(0.5);

sim::World CrowdedWorld() {
    simtest::RunStart start;
    start.width = 320;
    start.height = 200;
    start.settings.diameter = 30;
    return simtest::RunningWorld(start, 3000);
}

sim::World PreviewWorld() {
    simtest::RunStart start;
    start.preview = true;
    return simtest::RunningWorld(start, 2000);
}

// One tick in each of the three worlds the saver knows: the full screen, a crowded small
// field (32 of 30 in 320 x 200) and the preview.
void BM_StepWorld(benchmark::State& state, sim::World (*make)()) {
    sim::World w = make();
    for (auto _ : state) {
        sim::StepWorld(w);
        benchmark::DoNotOptimize(w.randState);
    }
}
BENCHMARK_CAPTURE(BM_StepWorld, full_screen, RunningWorld)->MinTime(0.3);
BENCHMARK_CAPTURE(BM_StepWorld, crowded_320x200, CrowdedWorld)->MinTime(0.3);
BENCHMARK_CAPTURE(BM_StepWorld, preview, PreviewWorld)->MinTime(0.3);

void BM_RefreshColours(benchmark::State& state) {
    sim::World w = RunningWorld();
    for (auto _ : state) {
        sim::RefreshColours(w);
        benchmark::DoNotOptimize(w.bubbles[31].colour);
    }
}
BENCHMARK(BM_RefreshColours)->MinTime(0.2);

// How many generator draws an operation makes from a world: the steps of the generator
// from the state before to the state after.
std::int64_t DrawsOf(void (*operation)(sim::World&)) {
    sim::World w = RunningWorld();
    sim::World counter = w;
    operation(w);
    std::int64_t draws = 0;
    while (counter.randState != w.randState) {
        sim::Rand15(counter);
        ++draws;
    }
    return draws;
}

// The bare cost of that many draws, for the seeding and the refresh to be set beside.
void BM_BareDraws(benchmark::State& state) {
    sim::World w = RunningWorld();
    const std::int64_t draws = state.range(0);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int64_t i = 0; i < draws; ++i) {
            sum += sim::Rand15(w);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SeedBubbles(benchmark::State& state) {
    sim::World w = RunningWorld();
    for (auto _ : state) {
        sim::SeedBubbles(w);
        benchmark::DoNotOptimize(w.bubbles[31].yRun);
    }
}
BENCHMARK(BM_SeedBubbles)->MinTime(0.2);

// The census as first written, with a square root per slot and no early stop, for
// comparison with the integer form the program uses.
void NaiveCountOverlaps(sim::World& w, int k) {
    bool any = false;
    for (int j = 0; j < sim::slotCount; ++j) {
        if (j == k) {
            continue;
        }
        const std::int32_t dx = sim::WrapAbs(sim::WrapSub(w.bubbles[k].left, w.bubbles[j].left));
        const std::int32_t dy = sim::WrapAbs(sim::WrapSub(w.bubbles[k].top, w.bubbles[j].top));
        const std::int32_t s = sim::WrapAdd(sim::WrapMul(dx, dx), sim::WrapMul(dy, dy));
        any |= static_cast<double>(w.settings.diameter) > std::sqrt(static_cast<double>(s));
    }
    w.overlapCount += any;
}

template <void (*Census)(sim::World&, int)>
void BM_Census(benchmark::State& state) {
    sim::World w = RunningWorld();
    int k = 0;
    for (auto _ : state) {
        Census(w, k);
        k = (k + 1) % sim::slotCount;
        benchmark::DoNotOptimize(w.overlapCount);
    }
}
BENCHMARK(BM_Census<sim::CountOverlaps>)->Name("BM_CensusInteger")->MinTime(0.2);
BENCHMARK(BM_Census<NaiveCountOverlaps>)->Name("BM_CensusSquareRoot")->MinTime(0.2);

// Prints as usual and keeps the mean time per iteration of every benchmark.
class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder() : ConsoleReporter(OO_None) {}  // plain text for the test log
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // CPU time, ns (the default unit): the share of a frame the tick itself takes, which a
            // busy machine does not change the way it stretches the wall clock.
            nsPerIteration[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_BareDraws/as_many_as_SeedBubbles", BM_BareDraws)
        ->Arg(DrawsOf(sim::SeedBubbles))
        ->MinTime(0.2);
    benchmark::RegisterBenchmark("BM_BareDraws/as_many_as_RefreshColours", BM_BareDraws)
        ->Arg(DrawsOf(sim::RefreshColours))
        ->MinTime(0.2);
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    struct Limit {
        const char* name;
        double budgetShare;
    };
    // A tick must leave the frame to the renderer; the refresh tick may take a bigger bite.
    const Limit limits[] = {{"BM_StepWorldMeanTick", 0.01}, {"BM_StepWorldRefreshTick", 0.20}};
    int failures = 0;
    for (const Limit& l : limits) {
        const auto found = recorder.nsPerIteration.find(l.name);
        if (found == recorder.nsPerIteration.end()) {
            continue;  // filtered out on the command line
        }
        const double share = found->second / frameBudgetNs;
        const bool ok = share <= l.budgetShare;
        std::printf("%-26s %10.1f us = %6.3f %% of the 50 ms frame (limit %.1f %%) %s\n", l.name,
                    found->second / 1000.0, share * 100.0, l.budgetShare * 100.0, ok ? "ok" : "TOO SLOW");
        failures += !ok;
    }
    const auto integer = recorder.nsPerIteration.find("BM_CensusInteger");
    const auto root = recorder.nsPerIteration.find("BM_CensusSquareRoot");
    if (integer != recorder.nsPerIteration.end() && root != recorder.nsPerIteration.end()) {
        std::printf("census: integer form %.1f ns, square-root form %.1f ns (%.2fx)\n", integer->second,
                    root->second, root->second / integer->second);
    }
    return failures == 0 ? 0 : 1;
}
