// The overlap census: strict distance test, one count per call, parked slots, and the
// integer test against the square root for every kind of int32 input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/census.h"
#include "sim/motion.h"
#include "sim/world.h"
#include "sim_fixtures.h"

namespace {

// Pins down when one bubble touches another and when it leaves the field. Table rows put corners
// into a fresh world and call sim::CountOverlaps for slot 0, which adds at most one to
// overlapCount and leaves the bubbles as they were. Slots that a row doesn't place keep the parked
// corner (0, 1000) and still take part. The distance comparison sim::IsCloser is then held against
// SquareRootRule on boundary and mixed inputs, and sim::IsOutside is tried one pixel beyond each
// edge.
struct Corner {
    int slot;
    std::int32_t left, top;
};

// Distance runs between top-left corners and must be strictly below the diameter. Offsets 30 and
// 40 give 900 + 1600 = 2500, root 50, so diameter 50 doesn't overlap and 51 does.
TEST(CountOverlaps, BoundaryTable) {
    struct Case {
        const char* name;
        std::int32_t height;
        std::int32_t diameter;
        std::vector<Corner> corners;  // slot 0 is the one counted; all others stay parked
        std::int32_t increment;
    };
    // Sums of squares are taken in 32 bits. From (40000, 0) to the parked point the sum is
    // 1600000000 + 1000000, which still fits, and its root of about 40012 is below INT32_MAX. An
    // offset of INT32_MIN squares to 0 after wrapping, so that row counts as the same place.
    const Case cases[] = {
        {"exactly one diameter apart", 768, 50, {{0, 100, 100}, {1, 150, 100}}, 0},
        {"one pixel closer", 768, 50, {{0, 100, 100}, {1, 149, 100}}, 1},
        {"three overlap, counted once", 768, 50, {{0, 100, 100}, {1, 110, 100}, {2, 100, 110}, {3, 90, 90}}, 1},
        {"dx 30 dy 40 with diameter 50", 768, 50, {{0, 100, 100}, {5, 130, 140}}, 0},
        {"dx 30 dy 40 with diameter 51", 768, 51, {{0, 100, 100}, {5, 130, 140}}, 1},
        {"last slot up and to the left", 768, 50, {{0, 100, 100}, {31, 71, 61}}, 1},
        {"spawned at the corner, others parked", 768, 50, {{0, 0, 0}}, 0},
        {"near the parked point", 1200, 50, {{0, 10, 960}}, 1},
        {"parked point exactly one diameter away", 1200, 50, {{0, 30, 960}}, 0},
        {"diameter 0, same place", 768, 0, {{0, 100, 100}, {1, 100, 100}}, 0},
        {"diameter 1, same place", 768, 1, {{0, 100, 100}, {1, 100, 100}}, 1},
        {"negative diameter, same place", 768, -5, {{0, 100, 100}, {1, 100, 100}}, 0},
        // 65536^2 wraps to 0: the far corner counts as the same place.
        {"offset 65536 wraps to distance 0", 768, 1, {{0, 0, 0}, {1, 65536, 0}}, 1},
        // 50000^2 wraps negative: no square root, no overlap, whatever the diameter.
        {"wrapped negative square", 768, INT32_MAX, {{0, 0, 51000}}, 0},
        {"largest diameter reaches the parked point", 768, INT32_MAX, {{0, 40000, 0}}, 1},
        {"most negative offset", 768, 1, {{0, INT32_MIN, 0}, {1, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::FullScreenWorld(1024, c.height, c.diameter);
        // Only left and top are written; right and bottom keep their old values, so the expected
        // counts rest on the corners alone.
        for (const Corner& p : c.corners) {
            w.bubbles[p.slot].left = p.left;
            w.bubbles[p.slot].top = p.top;
        }
        // A non-zero start tells adding one from setting the count to one.
        w.overlapCount = 4;
        const sim::World before = w;
        sim::CountOverlaps(w, 0);
        EXPECT_EQ(w.overlapCount, 4 + c.increment);
        EXPECT_EQ(w.previousOverlap, before.previousOverlap);
        EXPECT_EQ(std::memcmp(&w.bubbles, &before.bubbles, sizeof w.bubbles), 0);
    }
}

TEST(CountOverlaps, NoParkedSlotNoPhantom) {
    // Once every slot is in play, the point (0, 1000) is empty.
    sim::World w = simtest::FullScreenWorld(1024, 1200, 50);
    // Eight columns and four rows, 60 pixels apart with diameter 50, so no two grid places touch.
    // The lowest row has top 280, far from slot 0's later place at 960, which counts 1 while other
    // slots are parked.
    for (int k = 0; k < sim::slotCount; ++k) {
        simtest::Place(w, k, 100 + 60 * (k % 8), 100 + 60 * (k / 8));
    }
    simtest::Place(w, 0, 10, 960);
    sim::CountOverlaps(w, 0);
    EXPECT_EQ(w.overlapCount, 0);
}

// The rule as the census states it, in floating point.
bool SquareRootRule(std::int32_t diameter, std::int32_t s) {
    // A negative s has the root NaN, and every comparison with NaN is false, so the rule needs no
    // separate branch for wrapped sums.
    return static_cast<double>(diameter) > std::sqrt(static_cast<double>(s));
}

TEST(IsCloser, MatchesTheSquareRootRule) {
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // 46340 is the last diameter whose square, 2147395600, fits in int32. From 46341 on a 32-bit
    // square would wrap, and for 65536 it would become 0, so these values catch a comparison that
    // squares the diameter too narrowly.
    std::vector<std::int32_t> diameters = {lo, lo + 1, -46341, -1, 0, 1, 2, 3, 10, 50, 46339, 46340, 46341, 46342,
                                           65535, 65536, 1 << 30, hi - 1, hi};
    std::vector<std::int32_t> squares = {lo, lo + 1, -1, 0, 1, 2, 3, hi - 1, hi};
    for (std::int32_t d : std::vector<std::int32_t>{1, 2, 3, 7, 50, 1000, 46339, 46340}) {
        const std::int32_t dd = d * d;
        squares.insert(squares.end(), {dd - 2, dd - 1, dd, dd + 1, dd + 2});
    }
    for (std::int32_t d : diameters) {
        for (std::int32_t s : squares) {
            ASSERT_EQ(sim::IsCloser(d, s), SquareRootRule(d, s)) << "diameter " << d << " s " << s;
        }
    }
    // Every square near every small diameter's boundary, and a sweep of mixed values.
    for (std::int32_t d = -3; d <= 3000; ++d) {
        const std::int64_t dd = static_cast<std::int64_t>(d) * d;
        for (std::int64_t s = dd - 3; s <= dd + 3; ++s) {
            ASSERT_EQ(sim::IsCloser(d, static_cast<std::int32_t>(s)), SquareRootRule(d, static_cast<std::int32_t>(s)))
                << "diameter " << d << " s " << s;
        }
    }
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1664525u + 1013904223u;
        // The low five bits choose the shift, which mixes magnitudes: a small shift keeps large
        // values of either sign, a large one leaves values close to 0.
        const std::int32_t d = static_cast<std::int32_t>(x) >> (x & 31);
        x = x * 1664525u + 1013904223u;
        const std::int32_t s = static_cast<std::int32_t>(x) >> (x & 31);
        ASSERT_EQ(sim::IsCloser(d, s), SquareRootRule(d, s)) << "diameter " << d << " s " << s;
    }
}

TEST(IsOutside, EdgesCountAsInside) {
    struct Case {
        const char* name;
        std::int32_t left, top;
        bool outside;
    };
    // Preview field 150 x 110, diameter 10.
    const Case cases[] = {
        {"top-left corner", 0, 0, false},
        {"bottom-right corner", 140, 100, false},
        {"one left", -1, 50, true},
        {"one up", 50, -1, true},
        {"one right", 141, 50, true},
        {"one down", 50, 101, true},
        {"far away", 100000, 100000, true},
    };
    // The last inside position is the field size less the diameter: 150 - 10 = 140 across and 110
    // - 10 = 100 down. At 141 the right edge would be 151, which is outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = simtest::PreviewWorld();
        simtest::Place(w, 3, c.left, c.top);
        EXPECT_EQ(sim::IsOutside(w, 3), c.outside);
    }
}

}  // namespace
