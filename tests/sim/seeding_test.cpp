// Colours and run pairs: the seeded values, the acceptance rules and the refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim/random.h"
#include "sim/seeding.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// The colour drawn the long way round: components until each is at most 255, triples
// until the product reaches the threshold; also says how many triples it took and
// where it left the state.
struct ReferenceColour {
    std::uint32_t colour;
    int triples;
    std::int32_t firstTriple[3];
    std::uint32_t endState;
};
// The state comes in by value, so the caller's copy doesn't move; the new position comes back in
// endState, which callers can feed into the next call.
ReferenceColour ReferencePickColour(std::uint32_t state) {
    ReferenceColour out{0, 0, {}, 0};
    for (;;) {
        std::int32_t c[3];
        for (std::int32_t& v : c) {
            // Draws run from 0 to 32767 and only 0 to 255 are kept, about 1 in 128, so one triple
            // takes some 384 draws on average. Reducing a draw into the range instead would give
            // other colours and another end state.
            do {
                v = simtest::ReferenceDraw(state);
            } while (v > 255);
        }
        // The count goes up for rejected triples too, so 1 at the end means the first triple was
        // accepted.
        if (out.triples++ == 0) {
            std::copy(c, c + 3, out.firstTriple);
        }
        // The largest product, 16581375, fits in int32. To reach the threshold each component must
        // be at least 170, since 169 * 255 * 255 = 10989225 falls short.
        const std::int32_t p = c[0] * c[1] * c[2];
        if (p >= 11000000) {
            // The product itself is the colour; the three components aren't packed into bytes.
            out.colour = static_cast<std::uint32_t>(p);
            out.endState = state;
            return out;
        }
    }
}

TEST(SeedBubbles, AfterSeedOne) {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    // Markers in fields that seeding must not write; they are checked again in the last loop.
    for (sim::Bubble& b : w.bubbles) {
        b.left = simtest::sentinel;
        b.flashCountdown = simtest::sentinel;
        b.lastOverlap = simtest::sentinel;
    }
    sim::SeedRand(w, 1);
    sim::SeedBubbles(w);

    struct Colour {
        int slot;
        std::uint32_t colour;
    };
    // Exact values pin the order and number of draws. One extra or missing draw in seeding would
    // shift the values drawn after it.
    const Colour colours[] = {{0, 0xBB4004}, {1, 0xB7CD20}, {2, 0xBE7D87}, {31, 0xAB71A6}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(w.bubbles[c.slot].colour, c.colour);
    }
    EXPECT_EQ(0xBB4004u, 227u * 255u * 212u);  // slot 0's accepted draws

    struct Pair {
        int slot;
        std::int32_t x, y;
    };
    // The remaining run starts equal to its full length, so a freshly seeded bubble begins a whole
    // leg on both axes.
    const Pair pairs[] = {{0, 1, 10}, {1, 7, 1}, {2, 9, 1}, {3, 1, 15}, {4, 1, 1}, {31, 1, 5}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.slot);
        const sim::Bubble& b = w.bubbles[p.slot];
        EXPECT_EQ(b.xRun, p.x);
        EXPECT_EQ(b.xRunLength, p.x);
        EXPECT_EQ(b.yRun, p.y);
        EXPECT_EQ(b.yRunLength, p.y);
    }

    for (int k = 0; k < sim::slotCount; ++k) {
        SCOPED_TRACE(k);
        const sim::Bubble& b = w.bubbles[k];
        EXPECT_EQ(b.colour >> 24, 0u);
        // The bounds follow from the product range: 11000000 / 65536 is 167 and 16581375 / 65536
        // is 253, both rounded down.
        EXPECT_GE((b.colour >> 16) & 0xFF, 167u);
        EXPECT_LE((b.colour >> 16) & 0xFF, 253u);
        EXPECT_TRUE(b.xRunLength == 1 || b.yRunLength == 1);
        EXPECT_GE(b.xRunLength, 1);
        EXPECT_LE(b.xRunLength, 16);
        EXPECT_GE(b.yRunLength, 1);
        EXPECT_LE(b.yRunLength, 16);
        // Seeding leaves positions, steps, flash fields and statistics alone.
        EXPECT_EQ(b.left, simtest::sentinel);
        EXPECT_EQ(b.top, 1000);
        EXPECT_EQ(b.xStep, 1);
        EXPECT_EQ(b.yStep, 1);
        EXPECT_EQ(b.flashSavedColour, 0u);
        EXPECT_EQ(b.flashCountdown, simtest::sentinel);
        EXPECT_EQ(b.lastOverlap, simtest::sentinel);
    }
}

// The threshold at its boundary. The generator never yields the accepted components in
// the orders 200, 220, 250 or 191, 237, 243, so these states give the same two products
// in another order.
TEST(PickColour, ThresholdBoundary) {
    struct Case {
        const char* name;
        std::uint32_t state;
        std::int32_t triple[3];
        bool accepted;
    };
    const Case cases[] = {
        {"product 11000000 is accepted", 4073769897u, {200, 250, 220}, true},
        {"same product, other order", 97714670u, {250, 220, 200}, true},
        {"product 10999881 is drawn again", 1074078022u, {191, 243, 237}, false},
        {"same product, other order", 3322758214u, {243, 237, 191}, false},
        {"product 10999872 is drawn again", 2235796109u, {208, 226, 234}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference is run first to prove the row's premise. If the generator changed, these
        // assertions would stop the test before it judged the threshold with unrelated components.
        const ReferenceColour ref = ReferencePickColour(c.state);
        ASSERT_EQ(ref.firstTriple[0], c.triple[0]);  // the chosen state really starts so
        ASSERT_EQ(ref.firstTriple[1], c.triple[1]);
        ASSERT_EQ(ref.firstTriple[2], c.triple[2]);

        sim::World w = simtest::StartWorld();
        sim::SeedRand(w, c.state);
        const sim::COLORREF got = sim::PickColour(w);
        // Equal end states mean that PickColour used as many draws as the reference, including
        // those for rejected triples.
        EXPECT_EQ(w.randState, ref.endState);
        const std::uint32_t product = static_cast<std::uint32_t>(c.triple[0] * c.triple[1] * c.triple[2]);
        if (c.accepted) {
            EXPECT_EQ(got, product);
            EXPECT_EQ(ref.triples, 1);
        } else {
            // A rejected product can't come back later in the same call, because it lies below the
            // threshold: 10999881 is 119 short.
            EXPECT_NE(got, product);
            EXPECT_GT(ref.triples, 1);
        }
        EXPECT_EQ(got, ref.colour);
    }
}

TEST(PickColour, FollowsTheRejectionRuleDrawForDraw) {
    for (std::uint32_t i = 0; i < 200; ++i) {
        // The odd multiplier wraps modulo 2^32 and maps different i to different seeds, so the 200
        // streams start from scattered states, with seed 0 among them.
        const std::uint32_t seed = i * 2654435761u;
        SCOPED_TRACE(seed);
        const ReferenceColour ref = ReferencePickColour(seed);
        sim::World w = simtest::StartWorld();
        sim::SeedRand(w, seed);
        const sim::COLORREF got = sim::PickColour(w);
        ASSERT_EQ(got, ref.colour);
        ASSERT_EQ(w.randState, ref.endState);  // not one draw more or less
        ASSERT_GE(got, 11000000u);
        ASSERT_LE(got, 16581375u);
    }
}

TEST(PickRunLengths, RedrawsBothUnlessOneIsOne) {
    // States whose next accepted lengths are 5 then 7, and 5 then 1.
    struct Case {
        const char* name;
        std::uint32_t state;
        std::int32_t first, second;
        bool returned;
    };
    const Case cases[] = {
        {"5 then 7 is drawn again", 3553428026u, 5, 7, false},
        {"5 then 1 gives (5, 1)", 4065140287u, 5, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t state = c.state;
        std::int32_t lengths[2];
        for (std::int32_t& v : lengths) {
            // Lengths outside 1 to 16 are skipped one draw at a time. This loop stops after two
            // accepted lengths and leaves state just behind them.
            do {
                v = simtest::ReferenceDraw(state);
            } while (v > 16 || v == 0);
        }
        ASSERT_EQ(lengths[0], c.first);
        ASSERT_EQ(lengths[1], c.second);

        sim::World w{};
        sim::InitWorld(w, 1024, 768);
        sim::SeedRand(w, c.state);
        const sim::RunLengths got = sim::PickRunLengths(w);
        if (c.returned) {
            EXPECT_EQ(got.x, c.first);
            EXPECT_EQ(got.y, c.second);
            // Matching states show that a pair holding a 1 is returned at once, with no further
            // draw.
            EXPECT_EQ(w.randState, state);
        } else {
            // Neither 5 nor 7 is 1, so the pair is thrown away and the generator has to move past
            // this point.
            EXPECT_NE(w.randState, state);  // more draws were made
            EXPECT_TRUE(got.x == 1 || got.y == 1);
        }
    }
}

TEST(PickRunLengths, EveryPairHasAOneAndStaysInRange) {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    sim::SeedRand(w, 7);
    // Of the 256 possible pairs 31 hold a 1. In 3000 pairs that suggests about 1450 with a long x,
    // as many with a long y, and about 97 of (1, 1). The limits below are wide, and the fixed seed
    // gives the same counts on every run.
    int ones = 0, xLong = 0, yLong = 0;
    for (int i = 0; i < 3000; ++i) {
        const sim::RunLengths r = sim::PickRunLengths(w);
        ASSERT_TRUE(r.x == 1 || r.y == 1) << r.x << "," << r.y;
        ASSERT_GE(r.x, 1);
        ASSERT_LE(r.x, 16);
        ASSERT_GE(r.y, 1);
        ASSERT_LE(r.y, 16);
        ones += (r.x == 1 && r.y == 1);
        xLong += r.x > 1;
        yLong += r.y > 1;
    }
    // Both shapes of leg occur, and (1, 1) is the rare one (1 in 31 with an ideal source).
    EXPECT_GT(xLong, 1000);
    EXPECT_GT(yLong, 1000);
    EXPECT_LT(ones, 300);
}

TEST(RefreshColours, NewColoursForAllSlotsOnly) {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    sim::SeedRand(w, 1);
    sim::SeedBubbles(w);
    // Flash fields get values that the refresh must leave alone, since a running flash still needs
    // its saved colour and countdown.
    for (sim::Bubble& b : w.bubbles) {
        b.flashSavedColour = 0xDEADBEEFu;
        b.flashCountdown = simtest::sentinel;
    }
    sim::World before = w;
    // A separate copy lets the reference replay the refresh from the same starting point.
    std::uint32_t state = w.randState;
    sim::RefreshColours(w);
    for (int k = 0; k < sim::slotCount; ++k) {
        SCOPED_TRACE(k);
        const ReferenceColour ref = ReferencePickColour(state);
        // Chaining the end state checks the order as well: slot 0 draws first, and each slot
        // starts where the one before it stopped. Slots not yet in play are included, as
        // spawnedCount is still 0 here.
        state = ref.endState;
        EXPECT_EQ(w.bubbles[k].colour, ref.colour);
        EXPECT_EQ(w.bubbles[k].flashSavedColour, 0xDEADBEEFu);
        EXPECT_EQ(w.bubbles[k].flashCountdown, simtest::sentinel);
        EXPECT_EQ(w.bubbles[k].xRun, before.bubbles[k].xRun);
        EXPECT_EQ(w.bubbles[k].yRunLength, before.bubbles[k].yRunLength);
    }
    // No draws are left over, so the refresh picks colours and no new run lengths.
    EXPECT_EQ(w.randState, state);
}

}  // namespace
