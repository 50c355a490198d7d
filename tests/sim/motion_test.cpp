// Bubble motion: the glide with its bounces and the clockwise dodge, through turns traced
// by hand on the preview field (150 x 110, diameter 10).
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/flash.h"
#include "sim/motion.h"
#include "sim/seeding.h"
#include "sim/step.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

using simtest::Place;
using simtest::PreviewWorld;
using simtest::SetMotion;

void ExpectAt(const sim::World& w, int k, std::int32_t left, std::int32_t top) {
    const sim::Bubble& b = w.bubbles[k];
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.right, left + w.settings.diameter);
    EXPECT_EQ(b.bottom, top + w.settings.diameter);
}

TEST(MoveBubbles, RightEdgeBounce) {
    sim::World w = PreviewWorld();
    w.spawnedCount = 1;
    w.spawnProgress = 1;
    Place(w, 0, 139, 40);
    SetMotion(w, 0, +1, +1, 2, 1, 3, 1);
    w.bubbles[0].lastOverlap = simtest::sentinel;
    sim::SeedRand(w, simtest::SeedYieldingRunLengths({1, 5}));
    sim::World afterOnePair = w;
    (void)sim::PickRunLengths(afterOnePair);

    struct Tick {
        std::int32_t left, top, xStep, xRun, yRun, xRunLength, yRunLength;
    };
    const Tick ticks[] = {
        {140, 41, +1, 1, 0, 3, 1},  // right = 150 still counts as inside
        {139, 42, -1, 0, 4, 1, 5},  // the bounce: new pair (1, 5), x step first
        {139, 43, -1, 0, 3, 1, 5},
        {139, 44, -1, 0, 2, 1, 5},
        {139, 45, -1, 0, 1, 1, 5},
        {139, 46, -1, 1, 5, 1, 5},  // both runs out: restart from the lengths
        {138, 47, -1, 0, 4, 1, 5},
    };
    int n = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(::testing::Message() << "tick " << ++n);
        sim::MoveBubbles(w);
        ExpectAt(w, 0, t.left, t.top);
        EXPECT_EQ(w.bubbles[0].xStep, t.xStep);
        EXPECT_EQ(w.bubbles[0].yStep, +1);
        EXPECT_EQ(w.bubbles[0].xRun, t.xRun);
        EXPECT_EQ(w.bubbles[0].yRun, t.yRun);
        EXPECT_EQ(w.bubbles[0].xRunLength, t.xRunLength);
        EXPECT_EQ(w.bubbles[0].yRunLength, t.yRunLength);
        EXPECT_EQ(w.bubbles[0].lastOverlap, simtest::sentinel);  // every turn ended with 0
        EXPECT_EQ(w.overlapCount, 0);
        EXPECT_EQ(w.previousOverlap, 0);
    }
    EXPECT_EQ(w.randState, afterOnePair.randState);  // exactly one bounce drew
}

// One turn of slot 0 against slot 1, which is not in play and so stands still.
TEST(MoveBubble, WorkedTurns) {
    struct Case {
        const char* name;
        std::int32_t left0, top0, xStep0, yStep0, xRun0, yRun0;
        std::int32_t left1, top1;
        std::int32_t finalCount;
        std::int32_t left, top, xStep, yStep, xRun, yRun;
        sim::Rect saved;
    };
    const Case cases[] = {
        {"simple recoil", 50, 50, +1, +1, 3, 3, 60, 55, 1, 50, 51, -1, -1, 2, 2, {51, 51, 61, 61}},
        {"clockwise search ends east", 49, 46, -1, -1, 3, 2, 40, 40, 6, 49, 45, +1, +1, 2, 1, {48, 45, 58, 55}},
        {"giving up at the left edge", 0, 50, -1, +1, 2, 2, 5, 56, 12, -1, 51, +1, -1, 2, 2, {0, 50, 10, 60}},
        // Touching and outside at once still begins with state 1 and a fresh savedRect.
        {"touching and outside at the start", -1, 50, -1, +1, 2, 2, 4, 56, 11, -1, 50, +1, -1, 2, 2, {-1, 50, 9, 60}},
        {"free glide", 20, 20, +1, -1, 3, 3, 100, 20, 0, 21, 19, +1, -1, 2, 2, {-7, -7, -7, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = PreviewWorld();
        w.spawnedCount = 1;
        Place(w, 0, c.left0, c.top0);
        SetMotion(w, 0, c.xStep0, c.yStep0, c.xRun0, c.yRun0, 3, 3);
        Place(w, 1, c.left1, c.top1);
        w.savedRect = {-7, -7, -7, -7};
        const std::uint32_t state = w.randState;

        sim::MoveBubble(w, 0);
        EXPECT_EQ(w.overlapCount, c.finalCount);
        ExpectAt(w, 0, c.left, c.top);
        EXPECT_EQ(w.bubbles[0].xStep, c.xStep);
        EXPECT_EQ(w.bubbles[0].yStep, c.yStep);
        EXPECT_EQ(w.bubbles[0].xRun, c.xRun);
        EXPECT_EQ(w.bubbles[0].yRun, c.yRun);
        EXPECT_EQ(w.savedRect.left, c.saved.left);
        EXPECT_EQ(w.savedRect.top, c.saved.top);
        EXPECT_EQ(w.savedRect.right, c.saved.right);
        EXPECT_EQ(w.savedRect.bottom, c.saved.bottom);
        EXPECT_EQ(w.xDirMemo, 0);
        EXPECT_EQ(w.yDirMemo, 0);
        ExpectAt(w, 1, c.left1, c.top1);  // nobody is pushed
        EXPECT_EQ(w.randState, state);    // no bounce, no draw
    }
}

TEST(MoveBubble, TwoPixelsOutsideGivesUpWhereItStarted) {
    sim::World w = PreviewWorld();
    w.spawnedCount = 1;
    Place(w, 0, -2, 50);
    SetMotion(w, 0, -1, +1, 2, 2, 3, 3);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        sim::MoveBubble(w, 0);
        EXPECT_EQ(w.overlapCount, 11);
        ExpectAt(w, 0, -2, 50);
        // Each stuck turn reverses both steps again.
        EXPECT_EQ(w.bubbles[0].xStep, tick % 2 ? +1 : -1);
        EXPECT_EQ(w.bubbles[0].yStep, tick % 2 ? -1 : +1);
        w.overlapCount = 0;
        w.previousOverlap = 0;
    }
}

TEST(MoveBubble, OnePixelOutsideReturnsInside) {
    sim::World w = PreviewWorld();
    w.spawnedCount = 1;
    Place(w, 0, -1, 50);
    SetMotion(w, 0, -1, +1, 2, 2, 3, 3);
    sim::MoveBubble(w, 0);
    // Each trial outside moves on to the next state; north-east is the first one inside.
    EXPECT_EQ(w.overlapCount, 5);
    ExpectAt(w, 0, 0, 49);
}

TEST(MoveBubble, GlideOutOfANarrowFieldUsesAnEarlierSavedRect) {
    // A field exactly as wide as a bubble: both x tests fire, the second wins, and the
    // glide leaves the field touching slot 1, so the turn goes straight to state 2 and
    // searches around the square some earlier turn saved.
    sim::World w = PreviewWorld();
    w.screenWidth = 10;
    w.spawnedCount = 1;
    Place(w, 0, 0, 50);
    SetMotion(w, 0, +1, +1, 2, 2, 3, 3);
    Place(w, 1, 0, 60);
    w.savedRect = {20, 20, 30, 30};
    sim::SeedRand(w, 5);
    sim::MoveBubble(w, 0);
    EXPECT_EQ(w.overlapCount, 11);  // every trial around (20, 20) lies outside
    ExpectAt(w, 0, 20, 20);
    EXPECT_EQ(w.bubbles[0].xStep, -1);  // no state 1, so no reversal after the glide
    EXPECT_EQ(w.savedRect.left, 20);
}

TEST(StepWorld, BubblePlacedThisTickBouncesOffBothCornerEdges) {
    sim::World w = PreviewWorld();
    sim::SeedRand(w, 1);
    sim::SeedBubbles(w);
    // The two pairs the glide will draw: one for the x bounce, one for the y bounce.
    sim::World probe = w;
    (void)sim::PickRunLengths(probe);
    const sim::RunLengths second = sim::PickRunLengths(probe);

    sim::StepWorld(w);
    EXPECT_EQ(w.spawnedCount, 1);
    ExpectAt(w, 0, 1, 1);
    EXPECT_EQ(w.bubbles[0].xStep, +1);
    EXPECT_EQ(w.bubbles[0].yStep, +1);
    EXPECT_EQ(w.bubbles[0].xRun, second.x);  // not counted down
    EXPECT_EQ(w.bubbles[0].xRunLength, second.x);
    EXPECT_EQ(w.bubbles[0].yRun, second.y - 1);
    EXPECT_EQ(w.bubbles[0].yRunLength, second.y);
    EXPECT_EQ(w.randState, probe.randState);
}

TEST(MoveBubbles, TurnsOnlyForSlotsInPlay) {
    struct Case {
        const char* name;
        std::int32_t spawnedCount;
        int moved;
    };
    const Case cases[] = {
        {"none", 0, 0}, {"three", 3, 3}, {"all", 32, 32}, {"beyond all", 40, 32}, {"negative", -5, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::FullScreenWorld(4000, 4000, 10);
        w.spawnedCount = c.spawnedCount;
        for (int k = 0; k < sim::slotCount; ++k) {
            Place(w, k, 100 + 40 * k, 2000);
            SetMotion(w, k, +1, +1, 5, 5, 5, 5);
        }
        sim::MoveBubbles(w);
        for (int k = 0; k < sim::slotCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(w.bubbles[k].left, 100 + 40 * k + (k < c.moved ? 1 : 0));
        }
    }
}

TEST(MoveBubbles, LaterSlotsSeeEarlierMoves) {
    // Slot 1 glides to (60, 52): 9.05 from slot 0's new place (51, 51), but 10.2 from
    // (50, 50), where slot 0 stood before its own turn of this tick.
    sim::World w = PreviewWorld();
    w.spawnedCount = 2;
    Place(w, 0, 50, 50);
    SetMotion(w, 0, +1, +1, 3, 3, 3, 3);
    Place(w, 1, 61, 51);
    SetMotion(w, 1, -1, +1, 3, 3, 3, 3);
    sim::MoveBubbles(w);
    ExpectAt(w, 0, 51, 51);
    EXPECT_EQ(w.bubbles[0].lastOverlap, 0);
    // West and north-west of (60, 52) touch too; north-east (61, 51) is the first free place.
    EXPECT_EQ(w.bubbles[1].lastOverlap, 5);
    ExpectAt(w, 1, 61, 51);
}

}  // namespace
