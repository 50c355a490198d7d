// The running saver allocates nothing: world steps, seeding and refreshes are counted
// against the global allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Static, as the saver's worlds are.
sim::World world;

TEST(NoAllocation, SeedingAndThousandsOfTicks) {
    sim::World& w = world;
    sim::InitWorld(w, 200, 150);
    w.settings.diameter = 12;
    w.settings.flashDuration = 2;
    sim::DeriveFullScreenSizes(w);
    const long before = allocations.load();
    sim::SeedRand(w, 42);
    sim::SeedBubbles(w);
    for (int t = 0; t < 6500; ++t) {  // two colour refreshes included
        sim::StepWorld(w);
    }
    const long made = allocations.load() - before;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(w.spawnedCount, 32);
    // The counter is live: an allocation here is seen.
    void* probe = ::operator new(16);  // a direct call, which the compiler may not elide
    EXPECT_EQ(allocations.load() - before, 1);
    ::operator delete(probe);
}

}  // namespace
