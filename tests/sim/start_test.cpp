// The start-up of each mode: the order of its steps, the caller's steps among them, and the
// world it leaves, compared with the same steps done by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/modes.h"
#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Drives the start-up of the full-screen and preview modes with recording steps and checks what
// had happened when each step was called. The load and timer steps copy the world into the
// Recorder before making their own change, so a copy shows just the work done earlier. The tests
// read the copies by position, so they assert the order of calls first. Each test then builds a
// second world by hand from StartWorld and compares the two byte by byte.
constexpr std::uint32_t seed = 0x13579BDFu;
constexpr std::uint32_t timerTick = 4242;

// What a caller's step saw of the world when it was called.
struct Seen {
    std::string step;
    sim::World world;
};

struct Recorder {
    std::vector<Seen> seen;
    bool preview;
};

// The copy is taken before the changes, so it shows the world as the load step received it. The
// diameter is left alone for the preview, as LoadStartSettings does in the fixtures.
void RecordLoad(sim::World& w, Recorder& r) {
    r.seen.push_back({"loadSettings", w});
    w.settings.bubbleCount = 3;
    if (!r.preview) w.settings.diameter = 40;
    w.settings.flashDuration = 2;
}

std::uint32_t RecordSeed(Recorder& r) {
    // This step is handed no world, so an empty one fills the entry and keeps positions in seen
    // equal to the order of calls.
    r.seen.push_back({"readSeed", sim::World{}});
    return seed;
}

void RecordTimer(sim::World& w, Recorder& r) {
    r.seen.push_back({"startTimer", w});
    w.startTick = timerTick;
}

bool AnySeeded(const sim::World& w) {
    for (const sim::Bubble& b : w.bubbles) {
        if (b.colour != 0) return true;
    }
    return false;
}

std::vector<std::string> Steps(const Recorder& r) {
    std::vector<std::string> names;
    for (const Seen& s : r.seen) names.push_back(s.step);
    return names;
}

TEST(StartFullScreenWorld, LoadsTheSettingsBeforeTheSizesAndStartsTheTimerBetweenSeedAndBubbles) {
    sim::World w = simtest::StartWorld();
    Recorder r{{}, false};
    sim::StartFullScreenWorld(w, sim::StartSteps<Recorder>{RecordLoad, RecordSeed, RecordTimer, r});

    ASSERT_EQ(Steps(r), (std::vector<std::string>{"loadSettings", "readSeed", "startTimer"}));
    const sim::World& atLoad = r.seen[0].world;
    EXPECT_EQ(atLoad.glintWidth, sim::glintBitmapWidth) << "the glint size comes first";
    EXPECT_EQ(atLoad.glintHeight, sim::glintBitmapHeight);
    EXPECT_EQ(atLoad.spawnZone, sim::defaultDiameter + sim::fullScreenSpawnMargin);
    const sim::World& atTimer = r.seen[2].world;
    // The loaded diameter 40 plus the margin of 10 gives 50, and half of 40 gives the radius 20.
    EXPECT_EQ(atTimer.spawnZone, 50) << "sizes follow the loaded diameter of 40";
    EXPECT_EQ(atTimer.radius, 20);
    EXPECT_EQ(atTimer.glintOffset, 8);
    EXPECT_EQ(atTimer.randState, seed) << "seeded before the timer starts";
    EXPECT_FALSE(AnySeeded(atTimer)) << "the bubbles come after the timer";

    // The same world as the steps done one by one.
    sim::World expected = simtest::StartWorld();
    expected.settings.bubbleCount = 3;
    expected.settings.diameter = 40;
    expected.settings.flashDuration = 2;
    sim::DeriveFullScreenSizes(expected);
    sim::SeedRand(expected, seed);
    expected.startTick = timerTick;
    sim::SeedBubbles(expected);
    EXPECT_EQ(std::memcmp(&w, &expected, sizeof w), 0);
    // Plain numbers catch a mistake shared by both worlds, which the byte comparison would let
    // through.
    EXPECT_EQ(w.glintWidth, 13);
    EXPECT_EQ(w.glintHeight, 12);
}

TEST(StartPreviewWorld, SeedsAfterTheTimerAndLoadsTheSettingsLast) {
    sim::World w = simtest::StartWorld();
    Recorder r{{}, true};
    sim::StartPreviewWorld(w, sim::StartSteps<Recorder>{RecordLoad, RecordSeed, RecordTimer, r});

    ASSERT_EQ(Steps(r), (std::vector<std::string>{"startTimer", "readSeed", "loadSettings"}));
    const sim::World& atTimer = r.seen[0].world;
    EXPECT_EQ(atTimer.screenWidth, 150) << "the fixed field comes first";
    EXPECT_EQ(atTimer.spawnZone, 11);
    EXPECT_EQ(atTimer.randState, 1u) << "not yet seeded";
    const sim::World& atLoad = r.seen[2].world;
    EXPECT_NE(atLoad.randState, seed) << "the bubbles have drawn from the stream";
    EXPECT_TRUE(AnySeeded(atLoad)) << "the bubbles come before the settings";
    EXPECT_EQ(atLoad.settings.bubbleCount, sim::defaultBubbleCount);

    sim::World expected = simtest::StartWorld();
    sim::SetPreviewWorld(expected);
    expected.startTick = timerTick;
    sim::SeedRand(expected, seed);
    sim::SeedBubbles(expected);
    // The diameter is missing here because RecordLoad skips it for the preview. These two are set
    // after SeedBubbles to match the order of the mode.
    expected.settings.bubbleCount = 3;
    expected.settings.flashDuration = 2;
    EXPECT_EQ(std::memcmp(&w, &expected, sizeof w), 0);
    EXPECT_EQ(w.settings.diameter, 10);
}

}  // namespace
