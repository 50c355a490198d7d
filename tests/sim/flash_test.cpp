// The close of a turn: collision flash, lastOverlap and stuckCount.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sim/flash.h"
#include "sim/motion.h"
#include "sim/seeding.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Follows the flash that a bubble shows after a dodge, first through single calls of
// sim::FinishMove on hand-set fields, then through whole ticks of sim::MoveBubbles. The turn's
// overlapCount decides the outcome: 0 leaves lastOverlap alone, 1 to 9 may start a flash, and 11
// raises stuckCount. A non-zero flashSavedColour marks a flash as running; it holds the colour to
// restore and blocks a new start. The tick tests share RecoilWorld, whose first tick brings about
// one dodge with count 1.
constexpr sim::COLORREF own = 0xBB4004;
constexpr sim::COLORREF other = 0xB7CD20;
constexpr sim::COLORREF white = 0xFFFFFF;
// One less than this doesn't exist in int32, so a countdown that has reached it must stay there;
// wrapping to a positive number would let the flash end one day.
constexpr std::int32_t most = std::numeric_limits<std::int32_t>::min();

// The rows fix the order inside the call: a running flash is counted down before a new one may
// start. With countdown 1 and count 2 the old flash ends and clears the saved colour, and the new
// one then starts at 3. In the other order the saved colour would block the start and the bubble
// would end up in its own colour.
TEST(FinishMove, Rules) {
    struct Case {
        const char* name;
        std::int32_t overlapCount, flashDuration;
        sim::COLORREF colour, saved;
        std::int32_t countdown;
        sim::COLORREF wantColour, wantSaved;
        std::int32_t wantCountdown, wantLastOverlap, wantStuck;
    };
    const std::int32_t s = simtest::sentinel;
    // A countdown of 0 alone doesn't mean that no flash is on. With duration 0 the saved colour is
    // set while the countdown is already 0, and the later row with count 4 shows that this mark
    // neither runs out nor lets another flash start.
    const Case cases[] = {
        {"free glide changes nothing", 0, 3, own, 0, s, own, 0, s, s, 7},
        {"dodge starts a flash", 1, 3, own, 0, 0, white, own, 3, 1, 7},
        {"dodge with 9 starts a flash", 9, 3, own, 0, 0, white, own, 3, 9, 7},
        {"10 starts none", 10, 3, own, 0, 0, own, 0, 0, 10, 7},
        {"give-up with 11 is stuck", 11, 3, own, 0, 0, own, 0, 0, 11, 8},
        {"give-up with 12 is not counted", 12, 3, own, 0, 0, own, 0, 0, 12, 7},
        {"flash runs on without restart", 3, 3, white, own, 2, white, own, 1, 3, 7},
        {"flash ends", 0, 3, white, own, 1, own, 0, 0, s, 7},
        {"flash ends and restarts without a gap", 2, 3, white, own, 1, white, own, 3, 2, 7},
        {"stuck bubble still counts down", 11, 3, white, own, 1, own, 0, 0, 11, 8},
        {"duration 0 marks, keeps the colour", 1, 0, own, 0, 0, own, own, 0, 1, 7},
        {"mark of duration 0 stays for good", 4, 0, other, own, 0, other, own, 0, 4, 7},
        {"negative duration turns white", 1, -1, own, 0, 0, white, own, -1, 1, 7},
        {"negative countdown moves away from 0", 0, -1, white, own, -1, white, own, -2, s, 7},
        {"most negative countdown rests there", 0, -1, white, own, most, white, own, most, s, 7},
        {"duration 1", 1, 1, own, 0, 0, white, own, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::PreviewWorld();
        w.settings.flashDuration = c.flashDuration;
        w.overlapCount = c.overlapCount;
        // Starting at 7 shows that a count of 11 adds one, giving 8, and that the other counts
        // leave the total alone.
        w.stuckCount = 7;
        sim::Bubble& b = w.bubbles[4];
        b.colour = c.colour;
        b.flashSavedColour = c.saved;
        b.flashCountdown = c.countdown;
        b.lastOverlap = s;
        // A neighbour's marker shows that closing the turn of slot 4 writes to no other slot's
        // statistics.
        w.bubbles[3].lastOverlap = s;

        sim::FinishMove(w, 4);
        EXPECT_EQ(b.colour, c.wantColour);
        EXPECT_EQ(b.flashSavedColour, c.wantSaved);
        EXPECT_EQ(b.flashCountdown, c.wantCountdown);
        EXPECT_EQ(b.lastOverlap, c.wantLastOverlap);
        EXPECT_EQ(w.stuckCount, c.wantStuck);
        EXPECT_EQ(w.overlapCount, c.overlapCount);  // cleared by MoveBubbles, not here
        EXPECT_EQ(w.bubbles[3].lastOverlap, s);
    }
}

// Slot 0 recoils from slot 1 in the first tick (final count 1) and then glides away.
sim::World RecoilWorld(std::int32_t flashDuration) {
    sim::World w = simtest::PreviewWorld();
    // With one slot in play, slot 1 gets no turn and stands as a fixed obstacle.
    w.spawnedCount = 1;
    w.settings.flashDuration = flashDuration;
    // The glide takes slot 0 to (51, 51), which is 9 and 4 from slot 1: 81 + 16 = 97, below 100,
    // so the two touch. The recoil ends at (50, 51), where 100 + 16 = 116 is clear, with both
    // steps reversed.
    simtest::Place(w, 0, 50, 50);
    simtest::SetMotion(w, 0, +1, +1, 3, 3, 3, 3);
    simtest::Place(w, 1, 60, 55);
    w.bubbles[0].colour = own;
    w.bubbles[1].colour = other;
    return w;
}

TEST(Flash, CountsDownAfterARecoil) {
    struct Case {
        const char* name;
        std::int32_t flashDuration;
        // colour and countdown after each of five ticks
        sim::COLORREF colours[5];
        std::int32_t countdowns[5];
    };
    // The tick of the recoil sets the full duration without counting it down, so duration 3 is
    // white after ticks 1 to 3 and the fourth tick restores the colour.
    const Case cases[] = {
        {"three ticks", 3, {white, white, white, own, own}, {3, 2, 1, 0, 0}},
        {"one tick", 1, {white, own, own, own, own}, {1, 0, 0, 0, 0}},
        {"none visible with 0", 0, {own, own, own, own, own}, {0, 0, 0, 0, 0}},
        {"negative stays white", -1, {white, white, white, white, white}, {-1, -2, -3, -4, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = RecoilWorld(c.flashDuration);
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE(::testing::Message() << "tick " << t + 1);
            sim::MoveBubbles(w);
            EXPECT_EQ(w.bubbles[0].colour, c.colours[t]);
            EXPECT_EQ(w.bubbles[0].flashCountdown, c.countdowns[t]);
            EXPECT_EQ(w.bubbles[0].lastOverlap, 1);  // the later free glides leave it
            EXPECT_EQ(w.bubbles[1].colour, other);
        }
        EXPECT_EQ(w.stuckCount, 0);
    }
}

TEST(Flash, NegativeLengthStaysWhiteForGood) {
    sim::World w = RecoilWorld(-1);
    // Bounces at the walls draw new run lengths, so the fixed seed makes the long path repeatable.
    sim::SeedRand(w, 3);
    for (int t = 0; t < 2000; ++t) {
        sim::MoveBubbles(w);
        ASSERT_EQ(w.bubbles[0].colour, white) << "tick " << t + 1;
        // Later dodges can't reset the countdown, because the saved colour stays set; it only
        // moves further below 0.
        ASSERT_LT(w.bubbles[0].flashCountdown, 0);
    }
}

TEST(Flash, RefreshDuringAFlashIsUndoneWhenItEnds) {
    sim::World w = RecoilWorld(3);
    sim::MoveBubbles(w);
    ASSERT_EQ(w.bubbles[0].colour, white);
    sim::RefreshColours(w);
    // A drawn colour is at most 255 * 255 * 255 = 16581375, below white at 16777215, so the next
    // check can't fail by chance.
    const sim::COLORREF refreshed = w.bubbles[0].colour;
    EXPECT_NE(refreshed, white);  // the flash ends early on screen
    EXPECT_EQ(w.bubbles[0].flashSavedColour, own);
    // These two ticks take the countdown from 3 to 1. Neither repaints the bubble white, since
    // white is written only when a flash starts.
    sim::MoveBubbles(w);
    sim::MoveBubbles(w);
    EXPECT_EQ(w.bubbles[0].colour, refreshed);
    sim::MoveBubbles(w);
    EXPECT_EQ(w.bubbles[0].colour, own);  // the colour saved at the start comes back
    EXPECT_EQ(w.bubbles[0].flashSavedColour, 0u);
}

TEST(Flash, StuckTurnsCountAndStartNoFlash) {
    struct Case {
        const char* name;
        std::int32_t left, top;  // slot 0; slot 1 stays at (5, 56)
        std::int32_t lastOverlap, stuckPerTick;
    };
    // From left -2 a move of one pixel reaches -1 at best, still outside, so the turn gives up
    // with 11; slot 1 is too far off to matter. In the second row slot 1 is 5 and 6 away, 25 + 36
    // = 61, and the turn ends with 12, which isn't counted as stuck.
    const Case cases[] = {
        {"two pixels outside gives up with 11", -2, 20, 11, 1},
        {"give-up at the left edge with 12", 0, 50, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::PreviewWorld();
        w.spawnedCount = 1;
        w.settings.flashDuration = 3;
        simtest::Place(w, 0, c.left, c.top);
        simtest::SetMotion(w, 0, -1, +1, 2, 2, 3, 3);
        simtest::Place(w, 1, 5, 56);
        w.bubbles[0].colour = own;
        sim::MoveBubbles(w);
        EXPECT_EQ(w.bubbles[0].lastOverlap, c.lastOverlap);
        EXPECT_EQ(w.stuckCount, c.stuckPerTick);
        EXPECT_EQ(w.bubbles[0].colour, own);
        EXPECT_EQ(w.bubbles[0].flashSavedColour, 0u);
        // Only the bubble outside the field is repeated: it ends where it began, so each further
        // tick gives up again and the total grows by one.
        if (c.stuckPerTick != 0) {
            sim::MoveBubbles(w);
            sim::MoveBubbles(w);
            EXPECT_EQ(w.stuckCount, 3);
            EXPECT_EQ(w.bubbles[0].lastOverlap, 11);
            EXPECT_EQ(w.bubbles[0].flashSavedColour, 0u);
        }
    }
}

}  // namespace
