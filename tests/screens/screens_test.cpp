// The screens' numbering and what each shows, as tables of layouts and modes.
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using screens::ScreenArea;
using screens::ScreenKind;
using screens::ScreenLayout;
using screens::ScreenShows;
using sim::MonitorMode;

// Areas keep the order in which they are listed, and that position is the index the tests pass to
// ShowsOnScreen. Numbering runs last because it needs the full list and its count.
ScreenLayout Layout(std::initializer_list<ScreenArea> areas) {
    ScreenLayout layout;
    for (const ScreenArea& a : areas) layout.areas[layout.count++] = a;
    screens::NumberScreens(layout);
    return layout;
}

// primary is an index into areas, and numbers[i] is the number expected for the screen listed at
// i. The bounds are given as left, top, width and height.
struct NumberCase {
    const char* name;
    std::vector<ScreenArea> areas;
    int primary;
    std::vector<int> numbers;
    ScreenArea bounds;
};

// The screen at the origin is primary, or the first listed if none is there, and gets number 0.
// The others follow by left edge, then top edge. In "left then top" the screen at -100 gets 1, the
// one at (800, 0) gets 2 and the one at (800, 300) gets 3, hence {0, 3, 2, 1} in listed order.
TEST(NumberScreens, PrimaryFirstThenLeftThenTop) {
    const NumberCase cases[] = {
        {"one", {{0, 0, 800, 600}}, 0, {0}, {0, 0, 800, 600}},
        {"origin listed second", {{800, 0, 640, 480}, {0, 0, 800, 600}}, 1, {1, 0}, {0, 0, 1440, 600}},
        {"none at the origin: the first", {{100, 0, 640, 480}, {-500, 0, 500, 400}}, 0, {0, 1},
         {-500, 0, 1240, 480}},
        {"left then top", {{0, 0, 800, 600}, {800, 300, 100, 100}, {800, 0, 100, 100}, {-100, 0, 100, 100}}, 0,
         {0, 3, 2, 1}, {-100, 0, 1000, 600}},
        {"equal corners keep the listed order", {{0, 0, 800, 600}, {800, 0, 100, 100}, {800, 0, 200, 200}}, 0,
         {0, 1, 2}, {0, 0, 1000, 600}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenLayout layout;
        for (const ScreenArea& a : c.areas) layout.areas[layout.count++] = a;
        // No screen is ever numbered -99, so an entry that NumberScreens failed to write shows up.
        layout.numbers.fill(-99);
        screens::NumberScreens(layout);
        EXPECT_EQ(layout.primary, c.primary);
        for (int i = 0; i < layout.count; ++i) EXPECT_EQ(layout.numbers[i], c.numbers[i]) << "screen " << i;
        // The bounds enclose all screens: with none at the origin they run from -500 to 100 + 640
        // = 740, which is 1240 wide.
        EXPECT_EQ(layout.bounds, c.bounds);
    }
}

struct ShowsCase {
    const char* name;
    MonitorMode mode;
    ScreenShows primary;
    ScreenShows other;
};

TEST(ShowsOnScreen, EachModeOnTwoScreens) {
    // The primary 800 x 600 at the origin, the other 1000 x 500 to its right, a little lower.
    const ScreenLayout layout = Layout({{800, 100, 1000, 500}, {0, 0, 800, 600}});
    // Spanning makes the world as large as the bounds, 800 + 1000 = 1800 by 100 + 500 = 600. The
    // mirror is centred, so its offset is (800 - 1000) / 2 = -100 and (600 - 500) / 2 = 50; a
    // negative offset means the screen is wider than the picture.
    const ShowsCase cases[] = {
        {"primary only", MonitorMode::PrimaryOnly, {ScreenKind::MainWorld, 0, 0, 800, 600, 0},
         {ScreenKind::Black, 0, 0, 0, 0, 1}},
        {"each its own", MonitorMode::EachOwn, {ScreenKind::MainWorld, 0, 0, 800, 600, 0},
         {ScreenKind::OwnWorld, 0, 0, 1000, 500, 1}},
        {"spanning", MonitorMode::Spanning, {ScreenKind::MainWorld, 0, 0, 1800, 600, 0},
         {ScreenKind::MainWorldPart, 800, 100, 0, 0, 1}},
        {"the same", MonitorMode::Same, {ScreenKind::MainWorld, 0, 0, 800, 600, 0},
         {ScreenKind::Mirror, -100, 50, 0, 0, 1}},
    };
    for (const ShowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The primary is listed second, so it has index 1 but number 0. An implementation that
        // mixed up index and number would fail here.
        EXPECT_EQ(screens::ShowsOnScreen(layout, c.mode, 1), c.primary);
        EXPECT_EQ(screens::ShowsOnScreen(layout, c.mode, 0), c.other);
    }
}

TEST(ShowsOnScreen, SpanningFromALayoutLeftOfTheOrigin) {
    // A screen left of the primary: the world starts at the bounds' corner, the primary's part
    // further right.
    const ScreenLayout layout = Layout({{0, 0, 800, 600}, {-640, 0, 640, 480}});
    // The world is 640 + 800 = 1440 wide and starts at -640, so the primary's part begins 0 -
    // (-640) = 640 pixels into it.
    EXPECT_EQ(screens::MainWorldArea(layout, MonitorMode::Spanning), (ScreenArea{-640, 0, 1440, 600}));
    EXPECT_EQ(screens::ShowsOnScreen(layout, MonitorMode::Spanning, 0),
              (ScreenShows{ScreenKind::MainWorld, 640, 0, 1440, 600, 0}));
    EXPECT_EQ(screens::ShowsOnScreen(layout, MonitorMode::Spanning, 1),
              (ScreenShows{ScreenKind::MainWorldPart, 0, 0, 0, 0, 1}));
}

TEST(ShowsOnScreen, SmallerMirrorShowsTheMiddle) {
    const ScreenLayout layout = Layout({{0, 0, 1024, 768}, {1024, 0, 641, 480}});
    // The odd width pins the rounding: (1024 - 641) / 2 = 191.5 is cut to 191, while (768 - 480) /
    // 2 is exactly 144.
    EXPECT_EQ(screens::ShowsOnScreen(layout, MonitorMode::Same, 1),
              (ScreenShows{ScreenKind::Mirror, 191, 144, 0, 0, 1}));
}

struct CoveredCase {
    const char* name;
    std::vector<ScreenArea> areas;
    MonitorMode mode;
    int screen;
    ScreenShows shows;
};

// A screen lying wholly within another shows that one's picture at an offset. The primary is never
// covered, of two equal screens the later numbered gives way, and a chain leads to the outermost
// screen: the third screen at (20, 20) reports the first, not the one between them.
TEST(ShowsOnScreen, AScreenWithinAnotherShowsItsPicture) {
    // The last two values are the screen's own number and the list index of the screen covering
    // it. In the spanning case the primary has number 0 but index 1, and the offset is taken in
    // the whole world: 10 - (-500) = 510.
    const CoveredCase cases[] = {
        {"within the primary", {{0, 0, 800, 600}, {100, 50, 640, 480}}, MonitorMode::EachOwn, 1,
         {ScreenKind::Covered, 100, 50, 0, 0, 1, 0}},
        {"within the primary's spanning part", {{-500, 0, 500, 400}, {0, 0, 800, 600}, {10, 20, 300, 200}},
         MonitorMode::Spanning, 2, {ScreenKind::Covered, 510, 20, 0, 0, 2, 1}},
        {"within another screen", {{0, 0, 800, 600}, {800, 0, 1000, 700}, {900, 100, 200, 100}},
         MonitorMode::EachOwn, 2, {ScreenKind::Covered, 100, 100, 0, 0, 2, 1}},
        {"equal screens: the later numbered", {{0, 0, 800, 600}, {800, 0, 640, 480}, {800, 0, 640, 480}},
         MonitorMode::EachOwn, 2, {ScreenKind::Covered, 0, 0, 0, 0, 2, 1}},
        {"equal screens: the first keeps its own", {{0, 0, 800, 600}, {800, 0, 640, 480}, {800, 0, 640, 480}},
         MonitorMode::EachOwn, 1, {ScreenKind::OwnWorld, 0, 0, 640, 480, 1, -1}},
        {"within one that is itself covered", {{0, 0, 800, 600}, {10, 10, 400, 300}, {20, 20, 100, 100}},
         MonitorMode::Same, 2, {ScreenKind::Covered, 20, 20, 0, 0, 2, 0}},
        {"the primary within another is not covered", {{0, 0, 300, 200}, {0, 0, 800, 600}},
         MonitorMode::EachOwn, 0, {ScreenKind::MainWorld, 0, 0, 300, 200, 0, -1}},
        {"a screen around the primary is its own", {{0, 0, 300, 200}, {0, 0, 800, 600}},
         MonitorMode::EachOwn, 1, {ScreenKind::OwnWorld, 0, 0, 800, 600, 1, -1}},
    };
    for (const CoveredCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenLayout layout;
        for (const ScreenArea& a : c.areas) layout.areas[layout.count++] = a;
        screens::NumberScreens(layout);
        EXPECT_EQ(screens::ShowsOnScreen(layout, c.mode, c.screen), c.shows);
    }
}

TEST(ShowsOnScreen, OutsideTheLayoutIsBlack) {
    const ScreenLayout layout = Layout({{0, 0, 800, 600}});
    // Index 1 is just past the count and -1 lies before the list. Only the kind is compared, so
    // the other fields are left open.
    EXPECT_EQ(screens::ShowsOnScreen(layout, MonitorMode::EachOwn, 1).kind, ScreenKind::Black);
    EXPECT_EQ(screens::ShowsOnScreen(layout, MonitorMode::EachOwn, -1).kind, ScreenKind::Black);
}

}  // namespace
