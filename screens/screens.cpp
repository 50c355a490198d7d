// The numbering of the screens and the rule of each monitor mode.
#include "screens/screens.h"

#include <algorithm>

namespace screens {

namespace {

bool ComesBefore(const ScreenArea& a, const ScreenArea& b) {
    if (a.left != b.left) return a.left < b.left;
    return a.top < b.top;
}

ScreenArea Bounds(const ScreenLayout& layout) {
    if (layout.count <= 0) return {};
    std::int64_t left = layout.areas[0].left, top = layout.areas[0].top;
    std::int64_t right = left + layout.areas[0].width, bottom = top + layout.areas[0].height;
    for (int i = 1; i < layout.count; ++i) {
        const ScreenArea& a = layout.areas[i];
        left = std::min<std::int64_t>(left, a.left);
        top = std::min<std::int64_t>(top, a.top);
        right = std::max<std::int64_t>(right, std::int64_t{a.left} + a.width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{a.top} + a.height);
    }
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
            static_cast<std::int32_t>(bottom - top)};
}

bool Inside(const ScreenArea& inner, const ScreenArea& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           std::int64_t{inner.left} + inner.width <= std::int64_t{outer.left} + outer.width &&
           std::int64_t{inner.top} + inner.height <= std::int64_t{outer.top} + outer.height;
}

// Whether screen i shows what screen j shows: it lies within the primary, or within a screen
// that does not lie within it in turn; of equal ones the one numbered first keeps its picture.
bool CoveredBy(const ScreenLayout& layout, int i, int j) {
    if (i == j || i == layout.primary || !Inside(layout.areas[i], layout.areas[j])) return false;
    return j == layout.primary || layout.numbers[j] < layout.numbers[i] || !Inside(layout.areas[j], layout.areas[i]);
}

// The screen whose picture screen i shows, -1 when it shows its own. Lying within is
// transitive, so the coverer found first with a picture of its own, or the primary, will do.
int Coverer(const ScreenLayout& layout, int i) {
    for (int j = 0; j < layout.count; ++j) {
        if (CoveredBy(layout, i, j) && (j == layout.primary || Coverer(layout, j) < 0)) return j;
    }
    return -1;
}

ScreenShows OwnShows(const ScreenLayout& layout, sim::MonitorMode mode, int i);

}  // namespace

void NumberScreens(ScreenLayout& layout) {
    layout.count = std::clamp(layout.count, 0, screensMax);
    layout.primary = 0;
    for (int i = 0; i < layout.count; ++i) {
        if (layout.areas[i].left == 0 && layout.areas[i].top == 0) {
            layout.primary = i;
            break;
        }
    }
    for (int i = 0; i < layout.count; ++i) {
        if (i == layout.primary) {
            layout.numbers[i] = 0;
            continue;
        }
        // One more than every other non-primary screen that comes before it; of equal corners
        // the one listed first.
        int number = 1;
        for (int j = 0; j < layout.count; ++j) {
            if (j == layout.primary || j == i) continue;
            const bool before = ComesBefore(layout.areas[j], layout.areas[i]) ||
                                (layout.areas[j].left == layout.areas[i].left &&
                                 layout.areas[j].top == layout.areas[i].top && j < i);
            if (before) ++number;
        }
        layout.numbers[i] = number;
    }
    layout.bounds = Bounds(layout);
}

ScreenArea MainWorldArea(const ScreenLayout& layout, sim::MonitorMode mode) {
    if (layout.count <= 0) return {};
    if (mode == sim::MonitorMode::Spanning) return layout.bounds;
    return layout.areas[layout.primary];
}

ScreenShows ShowsOnScreen(const ScreenLayout& layout, sim::MonitorMode mode, int i) {
    if (i < 0 || i >= layout.count) return ScreenShows{};
    const int j = Coverer(layout, i);
    if (j < 0) return OwnShows(layout, mode, i);
    const ScreenShows outer = OwnShows(layout, mode, j);
    ScreenShows shows;
    shows.kind = ScreenKind::Covered;
    shows.number = static_cast<std::uint32_t>(layout.numbers[i]);
    shows.coveredBy = j;
    shows.originX = outer.originX + (layout.areas[i].left - layout.areas[j].left);
    shows.originY = outer.originY + (layout.areas[i].top - layout.areas[j].top);
    return shows;
}

namespace {

ScreenShows OwnShows(const ScreenLayout& layout, sim::MonitorMode mode, int i) {
    ScreenShows shows;
    const ScreenArea& area = layout.areas[i];
    const ScreenArea main = MainWorldArea(layout, mode);
    shows.number = static_cast<std::uint32_t>(layout.numbers[i]);
    if (i == layout.primary) {
        shows.kind = ScreenKind::MainWorld;
        shows.worldWidth = main.width;
        shows.worldHeight = main.height;
        if (mode == sim::MonitorMode::Spanning) {
            shows.originX = area.left - main.left;
            shows.originY = area.top - main.top;
        }
        return shows;
    }
    switch (mode) {
    case sim::MonitorMode::PrimaryOnly:
        shows.kind = ScreenKind::Black;
        break;
    case sim::MonitorMode::EachOwn:
        shows.kind = ScreenKind::OwnWorld;
        shows.worldWidth = area.width;
        shows.worldHeight = area.height;
        break;
    case sim::MonitorMode::Spanning:
        shows.kind = ScreenKind::MainWorldPart;
        shows.originX = area.left - main.left;
        shows.originY = area.top - main.top;
        break;
    case sim::MonitorMode::Same:
        // The primary's picture in the middle: a larger screen has black around it, a smaller
        // one shows its middle part.
        shows.kind = ScreenKind::Mirror;
        shows.originX = (main.width - area.width) / 2;
        shows.originY = (main.height - area.height) / 2;
        break;
    }
    return shows;
}

}  // namespace

}  // namespace screens
