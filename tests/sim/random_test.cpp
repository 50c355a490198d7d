// The random stream, the process-start values of the world and the values of the two modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/modes.h"
#include "sim/random.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Checks the random stream and the values a world holds before it runs. sim::Rand15 is compared
// with fixed sequences and, over long runs, with an independent reference that advances its own
// copy of the state. sim::InitWorld must come first, as it writes the process-start values;
// sim::DeriveFullScreenSizes or sim::SetPreviewWorld then adjusts the sizes for one of the two
// modes. The mode tests also check what these calls must leave alone.
TEST(Rand15, KnownSequences) {
    struct Case {
        const char* name;
        bool seeded;
        std::uint32_t seed;
        std::vector<std::int32_t> draws;
    };
    // A world that is never seeded starts from randState 1, so the first row is also the sequence
    // of seed 1. Seed 0 is a valid seed with a stream of its own.
    const Case cases[] = {
        {"never seeded", false, 0, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
        {"SeedRand(0)", true, 0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w{};
        sim::InitWorld(w, 1024, 768);
        if (c.seeded) {
            sim::SeedRand(w, c.seed);
        }
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(sim::Rand15(w), c.draws[i]) << "draw " << i;
        }
    }
}

TEST(Rand15, StaysInRangeAndFollowsTheStateAcrossTheWrap) {
    // Seeds near the top of the range make the state wrap on the first draw.
    const std::uint32_t seeds[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu};
    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        // No InitWorld here: the stream depends on randState alone, and SeedRand sets that.
        sim::World w{};
        sim::SeedRand(w, seed);
        std::uint32_t reference = seed;
        for (int i = 0; i < 100000; ++i) {
            const std::int32_t v = sim::Rand15(w);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 32767);
            // The reference call advances its argument, so both streams move by one draw per pass.
            ASSERT_EQ(v, simtest::ReferenceDraw(reference));
        }
        // Draws show only 15 bits at a time; comparing the whole state also covers the bits that
        // no draw has shown.
        EXPECT_EQ(w.randState, reference);
    }
}

TEST(InitWorld, ProcessStartValues) {
    sim::World w{};
    // In a zeroed world a forgotten member that should be 0 would pass unnoticed. Writing raw
    // bytes like this needs World to stay a plain data type.
    std::fill_n(reinterpret_cast<unsigned char*>(&w), sizeof w, 0xAB);  // no member may keep garbage
    sim::InitWorld(w, 1280, 1024);

    EXPECT_EQ(w.screenWidth, 1280);
    EXPECT_EQ(w.screenHeight, 1024);
    EXPECT_EQ(w.minX, 0);
    EXPECT_EQ(w.minY, 0);
    EXPECT_EQ(w.settings.bubbleCount, 32);
    EXPECT_EQ(w.settings.diameter, 50);
    EXPECT_EQ(w.settings.flashDuration, 0);
    // Radius and spawn zone already match the default diameter: 50 / 2 = 25 and 50 + 10 = 60. The
    // glint sizes stay 0 until a mode is chosen.
    EXPECT_EQ(w.radius, 25);
    EXPECT_EQ(w.spawnZone, 60);
    EXPECT_EQ(w.glintOffset, 0);
    EXPECT_EQ(w.glintWidth, 0);
    EXPECT_EQ(w.glintHeight, 0);
    EXPECT_EQ(w.step, 1);
    EXPECT_EQ(w.negStep, -1);
    EXPECT_EQ(w.maxRun, 16);
    EXPECT_EQ(w.colourThreshold, 11000000);
    EXPECT_EQ(w.flashColour, 0xFFFFFFu);
    EXPECT_EQ(w.spawnedCount, 0);
    EXPECT_EQ(w.spawnProgress, 0);
    EXPECT_EQ(w.colourTicks, 0);
    EXPECT_EQ(w.stuckCount, 0);
    EXPECT_EQ(w.startTick, 0u);
    EXPECT_EQ(w.elapsedMinutes, 0u);
    EXPECT_EQ(w.testOverlayOn, 0);
    EXPECT_EQ(w.captionOn, 0);
    EXPECT_EQ(w.infoOpen, 0);
    EXPECT_EQ(w.overlapCount, 0);
    EXPECT_EQ(w.previousOverlap, 0);
    EXPECT_EQ(w.savedRect.left, 0);
    EXPECT_EQ(w.savedRect.top, 0);
    EXPECT_EQ(w.savedRect.right, 0);
    EXPECT_EQ(w.savedRect.bottom, 0);
    EXPECT_EQ(w.xDirMemo, 0);
    EXPECT_EQ(w.yDirMemo, 0);
    EXPECT_EQ(w.randState, 1u);

    // A parked bubble is an empty rectangle at (0, 1000): right equals left despite the diameter
    // of 50. Its runs are 0 and its colour is 0 until SeedBubbles fills them in.
    for (int k = 0; k < sim::slotCount; ++k) {
        SCOPED_TRACE(k);
        const sim::Bubble& b = w.bubbles[k];
        EXPECT_EQ(b.left, 0);
        EXPECT_EQ(b.top, 1000);
        EXPECT_EQ(b.right, 0);
        EXPECT_EQ(b.bottom, 1000);
        EXPECT_EQ(b.xStep, 1);
        EXPECT_EQ(b.yStep, 1);
        EXPECT_EQ(b.xRun, 0);
        EXPECT_EQ(b.yRun, 0);
        EXPECT_EQ(b.xRunLength, 0);
        EXPECT_EQ(b.yRunLength, 0);
        EXPECT_EQ(b.colour, 0u);
        EXPECT_EQ(b.flashSavedColour, 0u);
        EXPECT_EQ(b.flashCountdown, 0);
        EXPECT_EQ(b.lastOverlap, 0);
    }
}

TEST(Modes, FullScreenSizesFollowTheDiameter) {
    struct Case {
        const char* name;
        std::int32_t diameter;
        std::int32_t radius, spawnZone, glintOffset;
    };
    // The sizes are diameter / 2, diameter + 10 and diameter / 5. Division drops the fraction
    // toward zero, so 7 gives 3 and 1, and -7 gives -3 and -1. The addition wraps: INT32_MAX + 10
    // becomes INT32_MIN + 9.
    const Case cases[] = {
        {"stored 40", 40, 20, 50, 8},
        {"default 50", 50, 25, 60, 10},
        {"zero", 0, 0, 10, 0},
        {"seven", 7, 3, 17, 1},
        {"negative truncates toward zero", -7, -3, 3, -1},
        {"largest wraps the spawn zone", INT32_MAX, INT32_MAX / 2, INT32_MIN + 9, INT32_MAX / 5},
        {"smallest", INT32_MIN, INT32_MIN / 2, INT32_MIN + 10, INT32_MIN / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w{};
        sim::InitWorld(w, 1024, 768);
        w.settings.diameter = c.diameter;
        // The marker shows that deriving the sizes doesn't touch the screen size.
        w.screenWidth = simtest::sentinel;
        sim::DeriveFullScreenSizes(w);
        EXPECT_EQ(w.radius, c.radius);
        EXPECT_EQ(w.spawnZone, c.spawnZone);
        EXPECT_EQ(w.glintOffset, c.glintOffset);
        EXPECT_EQ(w.glintWidth, 13);
        EXPECT_EQ(w.glintHeight, 12);
        EXPECT_EQ(w.settings.diameter, c.diameter);
        EXPECT_EQ(w.screenWidth, simtest::sentinel);
        EXPECT_EQ(w.captionOn, 0);
    }
}

TEST(Modes, PreviewWorld) {
    sim::World w{};
    sim::InitWorld(w, 1920, 1080);
    // Every value set from here on differs from what the preview uses, so a member that the call
    // forgets to reset shows up.
    w.minX = 7;
    w.minY = 9;
    w.settings.diameter = 80;
    w.settings.bubbleCount = 5;
    w.settings.flashDuration = 4;
    w.randState = 12345;
    sim::SetPreviewWorld(w);
    EXPECT_EQ(w.screenWidth, 150);
    EXPECT_EQ(w.screenHeight, 110);
    EXPECT_EQ(w.minX, 0);
    EXPECT_EQ(w.minY, 0);
    EXPECT_EQ(w.settings.diameter, 10);
    EXPECT_EQ(w.radius, 5);
    // The preview has its own numbers here: the full-screen rule would give 10 + 10 = 20 for the
    // zone and 10 / 5 = 2 for the glint offset.
    EXPECT_EQ(w.spawnZone, 11);
    EXPECT_EQ(w.captionOn, 1);
    EXPECT_EQ(w.glintOffset, 5);
    EXPECT_EQ(w.glintWidth, 1);
    EXPECT_EQ(w.glintHeight, 1);
    // The count and the flash length come from the settings, not from the mode.
    EXPECT_EQ(w.settings.bubbleCount, 5);
    EXPECT_EQ(w.settings.flashDuration, 4);
    EXPECT_EQ(w.randState, 12345u);
}

}  // namespace
