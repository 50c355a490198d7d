// Bubbles that cannot reach the frame are left out, and nothing that can is: the geometry of
// outlines and glints against the frame.
#include "picture/reach.h"

#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(OutlineReach, LeavesOutOnlyWhatCannotShow) {
    struct Case {
        const char* name;
        std::int32_t left, top, right, bottom;
        bool reaches;
    };
    const Case cases[] = {
        {"inside", 100, 100, 150, 150, true},
        {"one pixel outside on the left", -1, 51, 49, 101, true},
        {"only its rightmost pixels inside", -49, 300, 1, 350, true},
        {"wholly left of the frame", -60, 300, -5, 355, false},
        {"wholly below the frame", 100, 771, 150, 821, false},
        {"a point", 10, 10, 10, 10, true},
        {"a point outside", -10, -10, -10, -10, false},
        {"parked slot's point", 0, 1000, 0, 1000, false},
        {"large, crossing the frame", 0, 0, 5000, 5000, true},
        {"huge at the corner, frame in its corner gap", 0, 0, INT_MAX, INT_MAX, false},
        {"ten million at the corner", 0, 0, 10000000, 10000000, false},
        {"most negative diameter at the corner", 0, 0, INT_MIN, INT_MIN, false},
        {"negative diameter at the corner", 0, 0, -50, -50, false},
        {"negative diameter reaching in", 40, 40, -10, -10, true},
        {"frame wholly inside a huge circle", -1000000, -1000000, 1001024, 1000768, false},
        {"huge circle through the frame's centre", 512 - 2000000, 384 - 1000000, 512, 384 + 1000000, true},
        {"circle around the frame, its corners just inside", -129, -257, 1153, 1025, true},
        {"circle well around the frame", -200, -328, 1224, 1096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutlineCanReachFrame(c.left, c.top, c.right, c.bottom, 1024, 768), c.reaches);
    }
    EXPECT_FALSE(OutlineCanReachFrame(0, 0, 50, 50, 0, 768)) << "a frame without pixels";
}

TEST(GlintReach, LeavesOutOnlyWhatCannotShow) {
    struct Case {
        const char* name;
        std::int32_t x, y, glintWidth, glintHeight;
        bool reaches;
    };
    const Case cases[] = {
        {"inside", 110, 110, 13, 12, true},
        {"partly left", -12, 5, 13, 12, true},
        {"just left of the frame", -14, 5, 13, 12, false},
        {"drawn size 0 stamps the whole bitmap", -12, 5, 0, 0, true},
        {"right of the frame", 163, 5, 1, 1, false},
        {"far below", 5, INT_MAX, 13, 12, false},
        {"far above", 5, INT_MIN, 13, 12, false},
        {"negative drawn size", 149, 109, -5, -5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlintCanReachFrame(c.x, c.y, c.glintWidth, c.glintHeight, 150, 110), c.reaches);
    }
}

}  // namespace
