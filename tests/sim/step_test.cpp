// The world step: the spawn handshake at the top-left corner and the colour refresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "sim/motion.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Checks single calls and long runs of StepWorld on full-screen worlds seeded with 1, so each run
// repeats exactly. The tests either place bubbles by hand to steer the spawn decision, or copy the
// world just before a step, do that step's work by hand on the copy and compare. The diameter goes
// in before the sizes are derived, and the bubble count before the bubbles are seeded. A slot not
// yet in play stays parked, which is how the tests tell whether a spawn took place.
sim::World SeededWorld(std::int32_t width, std::int32_t height, std::int32_t diameter, std::int32_t count) {
    sim::World w = simtest::FullScreenWorld(width, height, diameter);
    w.settings.bubbleCount = count;
    sim::SeedRand(w, 1);
    sim::SeedBubbles(w);
    return w;
}

// A parked slot is an empty square at (0, 1000), so its right and bottom equal its left and top.
bool IsParked(const sim::Bubble& b) {
    return b.left == 0 && b.top == 1000 && b.right == 0 && b.bottom == 1000;
}

TEST(StepWorld, FirstCallPlacesSlotZeroAndMovesIt) {
    sim::World w = SeededWorld(640, 480, 50, 32);
    sim::StepWorld(w);
    EXPECT_EQ(w.spawnedCount, 1);
    EXPECT_EQ(w.spawnProgress, 1);
    // Placed at (0, 0)-(50, 50), then its first glide from the corner.
    EXPECT_EQ(w.bubbles[0].left, 1);
    EXPECT_EQ(w.bubbles[0].top, 1);
    EXPECT_EQ(w.bubbles[0].right, 51);
    EXPECT_EQ(w.bubbles[0].bottom, 51);
    for (int k = 1; k < sim::slotCount; ++k) {
        EXPECT_TRUE(IsParked(w.bubbles[k])) << k;
    }
}

TEST(StepWorld, SpawnCornerTest) {
    struct Case {
        const char* name;
        int slot;  // in play and standing still, or 31 while slots 0..30 are away
        std::int32_t left, top;
        bool spawns;
    };
    // With diameter 50 the zone is 60, and a bubble blocks the spawn when both its left and its
    // top are at most 60. So (60, 0) blocks, while (61, 0) and (0, 61) do not. There is no lower
    // limit, which is why (-500, -500) blocks too.
    const Case cases[] = {
        {"corner at the zone's edge blocks", 0, 60, 0, false},
        {"one right of the zone", 0, 61, 0, true},
        {"one below the zone", 0, 0, 61, true},
        {"inside on both axes", 0, 60, 60, false},
        {"above and left of the field still blocks", 0, -500, -500, false},
        {"clear on y alone", 0, -500, 61, true},
        {"slot 31 is never examined", 31, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = SeededWorld(1024, 768, 50, 32);
        // The 60s and 61s in the table mean edge and just beyond only while the zone is 60.
        ASSERT_EQ(w.spawnZone, 60);
        // Slot 0 in play, far from the corner unless the case puts it there.
        w.spawnedCount = 1;
        w.spawnProgress = 1;
        simtest::Place(w, 0, 500, 500);
        // For slot 0 this replaces the placement above; for slot 31 it leaves slot 0 out of the
        // way at (500, 500).
        simtest::Place(w, c.slot, c.left, c.top);
        const std::int32_t expected = c.spawns ? 2 : 1;
        sim::StepWorld(w);
        EXPECT_EQ(w.spawnedCount, expected);
        EXPECT_EQ(w.spawnProgress, expected);
        EXPECT_EQ(IsParked(w.bubbles[1]), !c.spawns);
        if (c.spawns) {
            // Only the size is checked, because the new bubble also moves in the tick that places
            // it.
            EXPECT_EQ(w.bubbles[1].right - w.bubbles[1].left, 50);
            EXPECT_EQ(w.bubbles[1].bottom - w.bubbles[1].top, 50);
        }
        EXPECT_EQ(w.colourTicks, 1);  // a blocked tick still counts
    }
}

TEST(StepWorld, BlockedTickStillMoves) {
    sim::World w = SeededWorld(1024, 768, 50, 32);
    w.spawnedCount = 1;
    w.spawnProgress = 1;
    simtest::Place(w, 0, 30, 30);
    // A run of 3 is left on both axes, so this tick is a plain glide of one pixel from 30 to 31.
    simtest::SetMotion(w, 0, +1, +1, 3, 3, 3, 3);
    sim::StepWorld(w);
    EXPECT_EQ(w.spawnedCount, 1);
    EXPECT_EQ(w.bubbles[0].left, 31);
    EXPECT_EQ(w.bubbles[0].top, 31);
}

TEST(StepWorld, UnusualCounts) {
    struct Case {
        const char* name;
        std::int32_t bubbleCount;
        int ticks;
        bool spawnedAtLeast;  // for a negative count it keeps growing past all values seen
        std::int32_t spawned;
    };
    const Case cases[] = {
        {"none", 0, 4000, false, 0},
        {"three", 3, 4000, false, 3},
        {"forty: all 32 in play, count stops at 40", 40, 8000, false, 40},
        {"negative: keeps growing", -5, 8000, true, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = SeededWorld(1024, 768, 20, c.bubbleCount);
        std::int32_t last = 0;
        for (int t = 0; t < c.ticks; ++t) {
            sim::StepWorld(w);
            // A tick adds one bubble or none, and the count never falls.
            ASSERT_GE(w.spawnedCount, last);
            ASSERT_LE(w.spawnedCount, last + 1);
            last = w.spawnedCount;
        }
        if (c.spawnedAtLeast) {
            EXPECT_GE(w.spawnedCount, c.spawned);
        } else {
            EXPECT_EQ(w.spawnedCount, c.spawned);
        }
        // The count may pass the number of slots, so it is cut to 32: a count of 40 means 32 in
        // play. A negative count is also read as all slots in play.
        const int inPlay = w.spawnedCount < 0 || w.spawnedCount > 32 ? 32 : w.spawnedCount;
        EXPECT_EQ(w.spawnProgress, inPlay);
        for (int k = 0; k < sim::slotCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(IsParked(w.bubbles[k]), k >= inPlay);
        }
    }
}

TEST(StepWorld, ColourRefreshEvery3000Calls) {
    // With no bubble in play the step only counts, so the refresh's colours are known.
    sim::World w = SeededWorld(1024, 768, 50, 0);
    const sim::World seeded = w;
    for (int t = 1; t <= 2999; ++t) {
        sim::StepWorld(w);
    }
    EXPECT_EQ(w.colourTicks, 2999);
    EXPECT_EQ(std::memcmp(&w.bubbles, &seeded.bubbles, sizeof w.bubbles), 0);
    EXPECT_EQ(w.randState, seeded.randState);

    // The copy is taken after call 2999 and refreshed by hand; call 3000 on w must then give the
    // same colours and the same generator state.
    sim::World expected = w;
    sim::RefreshColours(expected);
    sim::StepWorld(w);
    EXPECT_EQ(w.colourTicks, 0);
    EXPECT_EQ(w.spawnedCount, 0);
    for (int k = 0; k < sim::slotCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w.bubbles[k].colour, expected.bubbles[k].colour);
        // All 32 slots get a new colour, although every one of them is still parked.
        EXPECT_NE(w.bubbles[k].colour, seeded.bubbles[k].colour);
    }
    EXPECT_EQ(w.randState, expected.randState);

    // The next refresh comes 3000 calls later.
    const std::uint32_t afterFirst = w.randState;
    for (int t = 1; t <= 2999; ++t) {
        sim::StepWorld(w);
    }
    EXPECT_EQ(w.randState, afterFirst);
    sim::StepWorld(w);
    EXPECT_NE(w.randState, afterFirst);
    EXPECT_EQ(w.colourTicks, 0);
}

TEST(StepWorld, RefreshFollowsTheMoves) {
    // On a small field the bubbles bounce, so the order of moves and refresh shows in the draws.
    sim::World w = SeededWorld(120, 90, 10, 3);
    for (int t = 1; t <= 2999; ++t) {
        sim::StepWorld(w);
    }
    // With all three bubbles out, no spawn is due in the next step, so moves, refresh and counter
    // reset are all the copy needs.
    ASSERT_EQ(w.spawnedCount, 3);
    sim::World expected = w;
    sim::MoveBubbles(expected);
    sim::RefreshColours(expected);
    expected.colourTicks = 0;
    sim::StepWorld(w);
    EXPECT_EQ(std::memcmp(&w, &expected, sizeof w), 0);
}

}  // namespace
