// Long runs: the world's invariants after every tick on a crowded field, and extreme
// settings that must run clean (the sanitized build checks every wrap and every access).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sim/census.h"
#include "sim/modes.h"
#include "sim/motion.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Steps worlds for thousands of ticks and checks that their state stays consistent. The first test
// runs crowded fields and applies Invariants after seeding and after each tick, with Touching as
// its pair test; the second runs extreme settings and applies only checks that do not depend on
// where bubbles lie. Touching compares top-left corners, which are as far apart as the centres
// because the squares are equal in size. The limit is strict: with diameter 10, offsets of 6 and 8
// give 100 against 100 and do not touch, while 6 and 7 give 85 and do.
bool Touching(const sim::World& w, int a, int b) {
    // Widening first keeps the subtraction and the squares out of 32-bit arithmetic.
    const std::int64_t dx = std::int64_t{w.bubbles[a].left} - w.bubbles[b].left;
    const std::int64_t dy = std::int64_t{w.bubbles[a].top} - w.bubbles[b].top;
    return dx * dx + dy * dy < std::int64_t{w.settings.diameter} * w.settings.diameter;
}

// Checks everything that must hold between two ticks; returns at the first failure.
::testing::AssertionResult Invariants(const sim::World& w) {
    // Slots below inPlay must have full-size squares and the rest must be parked. A count outside
    // 0..32 means that every slot is in play.
    const int inPlay = w.spawnedCount < 0 || w.spawnedCount > sim::slotCount ? sim::slotCount : w.spawnedCount;
    // These four fields serve only during a turn and must be back at zero once the tick is over.
    if (w.overlapCount != 0 || w.previousOverlap != 0 || w.xDirMemo != 0 || w.yDirMemo != 0) {
        return ::testing::AssertionFailure() << "turn scratch left set";
    }
    if (w.spawnProgress != inPlay) {
        return ::testing::AssertionFailure() << "spawnProgress " << w.spawnProgress << " with " << inPlay << " in play";
    }
    // The counter returns to 0 on the call that reaches the period, so the period itself is never
    // seen between ticks.
    if (w.colourTicks < 0 || w.colourTicks >= sim::colourRefreshPeriod) {
        return ::testing::AssertionFailure() << "colourTicks " << w.colourTicks;
    }
    for (int k = 0; k < sim::slotCount; ++k) {
        const sim::Bubble& b = w.bubbles[k];
        const std::int32_t size = k < inPlay ? w.settings.diameter : 0;
        if (b.right - b.left != size || b.bottom - b.top != size) {
            return ::testing::AssertionFailure() << "slot " << k << " has a square of another size";
        }
        if (k >= inPlay && (b.left != 0 || b.top != 1000)) {
            return ::testing::AssertionFailure() << "parked slot " << k << " moved";
        }
        if ((b.xStep != 1 && b.xStep != -1) || (b.yStep != 1 && b.yStep != -1)) {
            return ::testing::AssertionFailure() << "slot " << k << " steps " << b.xStep << "," << b.yStep;
        }
        // Both lengths lie in 1..16 and at least one of them is 1: the pair 1 and 10 passes, 2 and
        // 3 does not. What is left of a run may be anything from 0 to its length.
        const bool lengthsOk = b.xRunLength >= 1 && b.xRunLength <= 16 && b.yRunLength >= 1 &&
                               b.yRunLength <= 16 && (b.xRunLength == 1 || b.yRunLength == 1);
        if (!lengthsOk || b.xRun < 0 || b.xRun > b.xRunLength || b.yRun < 0 || b.yRun > b.yRunLength) {
            return ::testing::AssertionFailure() << "slot " << k << " runs " << b.xRun << "/" << b.xRunLength << ", "
                                                 << b.yRun << "/" << b.yRunLength;
        }
        if (b.colour == 0) {
            return ::testing::AssertionFailure() << "slot " << k << " has colour 0";
        }
        // Zero passes because it means that no colour is being kept; any other value must lie in
        // the range from which colours are picked.
        if (b.flashSavedColour != 0 && (b.flashSavedColour < 11000000u || b.flashSavedColour > 16581375u)) {
            return ::testing::AssertionFailure() << "slot " << k << " saved a colour never picked";
        }
        // A turn ends outside the field or touching only by giving up.
        if (k < inPlay && sim::IsOutside(w, k) && b.lastOverlap < 11) {
            return ::testing::AssertionFailure() << "slot " << k << " outside without giving up";
        }
        // Running j below k visits each pair once, and k below inPlay puts both in play. One
        // bubble that gave up is enough to excuse the pair.
        for (int j = 0; j < k && k < inPlay; ++j) {
            if (Touching(w, j, k) && w.bubbles[j].lastOverlap < 11 && b.lastOverlap < 11) {
                return ::testing::AssertionFailure() << "slots " << j << " and " << k << " touch";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(WorldProperties, CrowdedFieldKeepsItsInvariants) {
    struct Case {
        const char* name;
        bool preview;
        std::int32_t width, height, diameter, flashDuration;
        std::uint32_t seed;
        int ticks;
    };
    // The zeros in the preview row are not used, since PreviewWorld sets its own field and
    // diameter.
    const Case cases[] = {
        {"crowded full-screen field", false, 120, 90, 10, 2, 1, 20000},
        {"preview field with flashes", true, 0, 0, 0, 5, 20240601, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w{};
        if (c.preview) {
            w = simtest::PreviewWorld();
        } else {
            w = simtest::FullScreenWorld(c.width, c.height, c.diameter);
        }
        w.settings.flashDuration = c.flashDuration;
        sim::SeedRand(w, c.seed);
        sim::SeedBubbles(w);
        // The rules already hold before the first tick, when all slots are parked.
        ASSERT_TRUE(Invariants(w));
        std::int32_t stuck = 0;
        int dodges = 0;
        for (int t = 1; t <= c.ticks; ++t) {
            sim::StepWorld(w);
            ASSERT_TRUE(Invariants(w)) << "after tick " << t;
            ASSERT_GE(w.stuckCount, stuck);
            stuck = w.stuckCount;
            for (const sim::Bubble& b : w.bubbles) {
                // A bubble counts again on each tick that it shows the flash colour, so the sum is
                // not a number of collisions. It is only compared with zero.
                dodges += b.colour == w.flashColour;
            }
        }
        EXPECT_EQ(w.spawnedCount, 32);
        EXPECT_GT(dodges, 0);  // the field is crowded enough for collisions
    }
}

TEST(WorldProperties, ExtremeSettingsRunClean) {
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t small = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::int32_t width, height, count, diameter, flashDuration;
        int ticks;
    };
    // Most rows push one setting to zero, below zero or to an end of the 32-bit range. In the last
    // row the field reaches below y 1000, so the 24 slots that stay parked lie inside its height.
    const Case cases[] = {
        {"diameter 0", 1024, 768, 32, 0, 0, 3000},
        {"diameter -1", 1024, 768, 32, -1, 0, 3000},
        {"diameter -7", 200, 150, 32, -7, 2, 3000},
        {"largest diameter", 1024, 768, 32, big, 0, 3000},
        {"smallest diameter", 1024, 768, 32, small, 0, 3000},
        {"count -5", 200, 150, -5, 10, 1, 3000},
        {"count 1000", 300, 200, 1000, 10, 1, 3000},
        {"flash -1", 200, 150, 32, 10, -1, 3000},
        {"flash most negative", 200, 150, 32, 10, small, 3000},
        {"field 0 x 0", 0, 0, 32, 50, 0, 3000},
        {"field 0 x 0, diameter 0", 0, 0, 32, 0, 0, 600},
        {"negative field", -100, -100, 32, 50, 0, 3000},
        {"most negative field", small, small, 32, 50, 3, 3000},
        {"largest field", big, big, 32, 50, 0, 3000},
        {"largest field and diameter", big, big, 32, big, 0, 3000},
        {"field as wide as a bubble", 50, 768, 32, 50, 0, 600},
        {"field taller than 1000", 300, 1500, 8, 50, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::FullScreenWorld(c.width, c.height, c.diameter);
        // Count and flash duration are set after the sizes are derived but before seeding, the
        // same order as in the crowded test.
        w.settings.bubbleCount = c.count;
        w.settings.flashDuration = c.flashDuration;
        sim::SeedRand(w, 99);
        sim::SeedBubbles(w);
        for (int t = 0; t < c.ticks; ++t) {
            sim::StepWorld(w);
            ASSERT_EQ(w.overlapCount, 0);
            ASSERT_EQ(w.previousOverlap, 0);
        }
        // Parked slots are checked too, because seeding gives every slot a direction and a colour
        // whether or not it ever comes into play.
        for (const sim::Bubble& b : w.bubbles) {
            EXPECT_TRUE(b.xStep == 1 || b.xStep == -1);
            EXPECT_TRUE(b.yStep == 1 || b.yStep == -1);
            EXPECT_NE(b.colour, 0u);
        }
    }
}

}  // namespace
