// The layout read from the monitors the system lists, fed one by one as its enumeration hands
// them over: the primary always kept and first, whatever its place in the list, and beyond as
// many monitors as there are views the others the system lists last left out. The test screen
// cannot have more than 16 monitors, so the lists are made by hand.
#include "app/monitor_layout.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Describe(const Monitor& m) {
    const RECT& r = m.area;
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + (m.primary ? " primary" : "") + " at " + std::to_string(m.dpi) + " dpi";
}

// The i-th of n listed monitors: a row that the system lists from right to left, so that the
// numbering (by left edge) differs from the system's order; each with a scale of its own.
Monitor Listed(int i, int n, int primaryAt) {
    const LONG left = (n - 1 - i) * 800;
    return {{left, 0, left + 800, 600}, i == primaryAt, 96 + i};
}

struct ListedCase {
    const char* name;
    int listed;             // how many monitors the system lists
    int primaryAt;          // the primary's place in the system's order
    std::vector<int> kept;  // places in the system's order, as the layout must number them
};

TEST(MonitorLayoutTest, ThePrimaryIsKeptFirstAndTheOthersListedLastAreLeftOutBeyondTheViews) {
    const ListedCase cases[] = {
        {"17, the primary 17th", 17, 16, {16, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"17, the primary first", 17, 0, {0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"18, the primary 9th", 18, 8, {8, 15, 14, 13, 12, 11, 10, 9, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"20, the primary last", 20, 19, {19, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"exactly 16, the primary 16th", 16, 15, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"exactly 16, the primary 10th", 16, 9, {9, 15, 14, 13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"fewer, the primary 3rd of 5", 5, 2, {2, 4, 3, 1, 0}},
        {"two, the primary last", 2, 1, {1, 0}},
    };
    const Monitor sentinel = {{-7, -7, -7, -7}, false, 7};
    for (const ListedCase& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorLayout layout;
        ASSERT_EQ(layout.monitors.size(), 16u) << "the cases are written for 16 views";
        layout.monitors.fill(sentinel);
        for (int i = 0; i < c.listed; ++i) AddListedMonitor(layout, Listed(i, c.listed, c.primaryAt));
        OrderMonitors(layout);
        ASSERT_EQ(layout.count, static_cast<int>(c.kept.size()));
        for (int k = 0; k < layout.count; ++k) {
            EXPECT_EQ(Describe(layout.monitors[k]), Describe(Listed(c.kept[k], c.listed, c.primaryAt)))
                << "monitor " << k;
        }
        for (std::size_t k = layout.count; k < layout.monitors.size(); ++k) {
            EXPECT_EQ(Describe(layout.monitors[k]), Describe(sentinel)) << "beyond the count: " << k;
        }
    }
}

}  // namespace
