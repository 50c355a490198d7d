// The scale rounding: logical and monitor pixels, halves away from zero as MulDiv rounds, and
// the whole factor of outlines and the glint.
#include "picture/scale.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(ScaleTest, ScaleRoundedRoundsHalvesAwayFromZero) {
    struct Case {
        std::int32_t value, numerator, denominator, want;
    };
    const Case cases[] = {
        {10, 120, 96, 13},   // 12.5
        {-10, 120, 96, -13},
        {11, 120, 96, 14},   // 13.75
        {9, 120, 96, 11},    // 11.25
        {1, 144, 96, 2},     // 1.5
        {-1, 144, 96, -2},
        {3, 96, 144, 2},     // 2.0
        {5, 96, 144, 3},     // 3.33
        {0, 192, 96, 0},
        {1234, 96, 96, 1234},
        {INT_MAX, 192, 96, INT_MAX},  // kept within 32 bits
        {INT_MIN, 192, 96, INT_MIN},
        {INT_MAX, 96, 192, 1073741824},
        {7, 120, 0, 7},      // no denominator: unchanged
        {7, 120, -96, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " x " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(ScaleRounded(c.value, c.numerator, c.denominator), c.want);
    }
}

TEST(ScaleTest, PhysicalAndLogicalAtTheCommonScales) {
    struct Case {
        std::int32_t dpi, logical, physical, backToLogical;
    };
    const Case cases[] = {
        {96, 1024, 1024, 1024},
        {120, 1024, 1280, 1024},
        {144, 50, 75, 50},
        {192, -11, -22, -11},
        {120, 13, 16, 13},   // 16.25
        {144, 13, 20, 13},   // 19.5: away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical << " at " << c.dpi);
        EXPECT_EQ(ToPhysical(c.logical, c.dpi), c.physical);
        EXPECT_EQ(ToLogical(c.physical, c.dpi), c.backToLogical);
    }
}

TEST(ScaleTest, WholeScaleIsTheNearestFactorAtLeastOne) {
    struct Case {
        std::int32_t dpi, whole;
    };
    const Case cases[] = {{0, 1}, {72, 1}, {96, 1}, {120, 1}, {143, 1}, {144, 2}, {168, 2}, {192, 2}, {240, 3}, {288, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(WholeScale(c.dpi), c.whole);
    }
}

}  // namespace
