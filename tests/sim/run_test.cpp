// The run's rules that every front end follows: the preview's size, the elapsed minutes across
// the clock's wrap, and what a world started afresh keeps of the one before.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/run.h"
#include "sim/world.h"

namespace {

// The sim's rule functions are called directly on value-initialised worlds, with no seeding and no
// ticks, so an expected value depends only on the call under test. Two tests walk tables of named
// cases, and the third passes state from one world to another in two separate calls, checking
// after the first what the second must still change.
struct SizeCase {
    const char* name;
    std::int32_t width, height;
    bool small;
};

TEST(RunRules, SmallPreviewIsAtMost300By220) {
    const SizeCase cases[] = {
        {"the settings page's picture", 150, 110, true}, {"the largest small one", 300, 220, true},
        {"one wider", 301, 220, false},                  {"one taller", 300, 221, false},
        {"a full screen", 1024, 768, false},             {"an empty window", 0, 0, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sim::IsSmallPreview(c.width, c.height), c.small);
    }
}

struct MinutesCase {
    const char* name;
    std::uint32_t start, now, minutes;
};

TEST(RunRules, ElapsedMinutesCountAcrossTheWrapOfTheClock) {
    const MinutesCase cases[] = {
        {"at the start", 1000, 1000, 0},
        {"a minute less a millisecond", 1000, 60999, 0},
        {"a minute", 1000, 61000, 1},
        {"across the wrap", 0xFFFFFF00u, 0xFFFFFF00u + 180000u, 3},  // the clock wraps in between
        {"49 days", 0, 0xFFFFFFFFu, 71582},
    };
    // The wrap row starts 256 ms before the counter returns to zero and reads 179744 after it; the
    // unsigned difference is still 180000, which is 3 minutes.
    for (const MinutesCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w{};
        w.startTick = c.start;
        // A junk value beforehand makes a call that writes nothing fail, even in the rows that
        // expect 0.
        w.elapsedMinutes = 0xDEADBEEF;
        sim::UpdateElapsedMinutes(w, c.now);
        EXPECT_EQ(w.elapsedMinutes, c.minutes);
    }
}

TEST(RunRules, AFreshWorldKeepsTheRunsSettingsFlagsAndClockOnly) {
    sim::World before{};
    before.settings = {12, 40, 3, 2};
    before.testOverlayOn = 1;
    before.infoOpen = 1;
    before.startTick = 123456;
    before.spawnedCount = 7;
    sim::World fresh{};
    // The new world starts with values unlike the old one's, so a field that was not copied shows.
    fresh.settings = sim::defaultSettings;
    fresh.startTick = 99;
    sim::KeepRunSettings(fresh, before);
    EXPECT_EQ(fresh.settings.bubbleCount, 12);
    EXPECT_EQ(fresh.settings.diameter, 40);
    EXPECT_EQ(fresh.settings.flashDuration, 3);
    EXPECT_EQ(fresh.settings.monitorMode, 2);
    EXPECT_EQ(fresh.testOverlayOn, 1);
    EXPECT_EQ(fresh.infoOpen, 1);
    EXPECT_EQ(fresh.startTick, 99u) << "the clock is a step of its own";
    EXPECT_EQ(fresh.spawnedCount, 0) << "the bubbles enter anew";
    sim::KeepRunClock(fresh, before);
    EXPECT_EQ(fresh.startTick, 123456u);
}

}  // namespace
