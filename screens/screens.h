// The screens of a full-screen run and what each shows in a monitor mode: the primary numbered
// first and the others left to right, then top to bottom; the main world on the primary, and on
// the others black, a world of their own, their part of a world spanning them all, or the
// primary's world again.
#pragma once

#include <array>
#include <cstdint>

#include "sim/settings.h"

namespace screens {

// As many screens as a run covers; one past these is left out.
constexpr int screensMax = 16;

// A screen's rectangle in the layout, in logical pixels, the layout's origin at (0, 0).
struct ScreenArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ScreenArea&) const = default;
};

enum class ScreenKind {
    MainWorld,      // steps and shows the main world: the primary's kind
    OwnWorld,       // steps and shows a world of its own
    MainWorldPart,  // shows its part of the main world, which spans every screen
    Mirror,         // shows the main world as the primary does, centred
    Black,          // shows nothing
    Covered,        // lies within another screen: shows what that one shows at its place
};

// What one screen shows: the world, the world point at its top-left corner, and for a world of
// its own, its size and the number its seed is taken by (sim::MonitorSeed).
struct ScreenShows {
    ScreenKind kind = ScreenKind::Black;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t worldWidth = 0;  // OwnWorld and MainWorld: the world's size
    std::int32_t worldHeight = 0;
    std::uint32_t number = 0;     // the screen's number: 0 the primary
    int coveredBy = -1;           // Covered: the index of the screen whose picture it shows
    bool operator==(const ScreenShows&) const = default;
};

// The screens in the order the system lists them, and their numbers.
struct ScreenLayout {
    std::array<ScreenArea, screensMax> areas{};
    int count = 0;
    std::array<int, screensMax> numbers{};  // numbers[i]: the number of areas[i]
    int primary = 0;                        // the index of the primary in areas
    ScreenArea bounds;                      // the rectangle around them all
};

// The primary is the screen whose top-left corner is the layout's origin, else the first
// listed; the others are numbered by left edge, then by top edge, then as listed.
void NumberScreens(ScreenLayout& layout);

// The size of the main world: the primary's, or in the spanning mode the bounds'.
ScreenArea MainWorldArea(const ScreenLayout& layout, sim::MonitorMode mode);

// What screen i (an index into areas) shows in the mode. A screen lying wholly within the
// primary, or within another screen not covered in turn (of two equal ones, the one numbered
// later), shows that screen's picture at its place, as the Windows program gives it no window
// of its own: origin is then the place in that screen's world.
ScreenShows ShowsOnScreen(const ScreenLayout& layout, sim::MonitorMode mode, int i);

}  // namespace screens
