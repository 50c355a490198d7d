// The box arithmetic: clipping to the frame, the box around two, and whether two meet.
#include "picture/pixel_box.h"

#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(PixelBoxTest, EmptyAndArea) {
    struct Case {
        const char* name;
        PixelBox box;
        bool empty;
        std::int64_t area;
    };
    const Case cases[] = {
        {"none", {}, true, 0},
        {"one pixel", {3, 4, 4, 5}, false, 1},
        {"a row", {0, 0, 10, 1}, false, 10},
        {"no width", {5, 5, 5, 9}, true, 0},
        {"turned over", {9, 9, 5, 5}, true, 0},
        {"the largest frame", {0, 0, INT_MAX, INT_MAX}, false, std::int64_t{INT_MAX} * INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.Empty(), c.empty);
        EXPECT_EQ(c.box.Area(), c.area);
    }
}

TEST(PixelBoxTest, ClipToFrameCutsAtTheEdges) {
    struct Case {
        const char* name;
        std::int64_t left, top, right, bottom;
        PixelBox want;
    };
    const Case cases[] = {
        {"inside", 10, 20, 30, 40, {10, 20, 30, 40}},
        {"across the top-left corner", -5, -7, 3, 4, {0, 0, 3, 4}},
        {"across the bottom-right corner", 140, 100, 170, 130, {140, 100, 150, 110}},
        {"the frame itself", 0, 0, 150, 110, {0, 0, 150, 110}},
        {"left of the frame", -20, 10, 0, 20, {}},
        {"below the frame", 10, 110, 20, 120, {}},
        {"beyond 32 bits", -(std::int64_t{1} << 40), -(std::int64_t{1} << 40), std::int64_t{1} << 40,
         std::int64_t{1} << 40, {0, 0, 150, 110}},
        {"turned over", 30, 30, 20, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipToFrame(c.left, c.top, c.right, c.bottom, 150, 110), c.want);
    }
    EXPECT_EQ(ClipToFrame(0, 0, 10, 10, 0, 0), PixelBox{}) << "a frame without pixels";
}

TEST(PixelBoxTest, UnionHoldsBoth) {
    struct Case {
        const char* name;
        PixelBox a, b, want;
    };
    const Case cases[] = {
        {"apart", {0, 0, 10, 10}, {20, 30, 25, 35}, {0, 0, 25, 35}},
        {"one inside the other", {0, 0, 100, 100}, {10, 10, 20, 20}, {0, 0, 100, 100}},
        {"a step apart", {10, 10, 60, 60}, {11, 9, 61, 59}, {10, 9, 61, 60}},
        {"with an empty one", {5, 6, 7, 8}, {}, {5, 6, 7, 8}},
        {"an empty one far away counts for nothing", {}, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {"both empty", {}, {3, 3, 3, 3}, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Union(c.a, c.b), c.want);
        EXPECT_EQ(Union(c.b, c.a).Area(), c.want.Area());
    }
}

TEST(PixelBoxTest, MeetIsASharedPixel) {
    struct Case {
        const char* name;
        PixelBox a, b;
        bool meet;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {"one inside the other", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
        {"side by side, no pixel shared", {0, 0, 10, 10}, {10, 0, 20, 10}, false},
        {"one above the other", {0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {"corner pixels shared", {0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {"an empty box within the other", {0, 0, 10, 10}, {5, 5, 5, 5}, false},
        {"empty both", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Meet(c.a, c.b), c.meet);
        EXPECT_EQ(Meet(c.b, c.a), c.meet);
    }
}

}  // namespace
