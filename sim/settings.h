// The settings a world runs with, as one record: copied whole wherever the settings travel,
// read and written by the store row by row.
#pragma once

#include <cstdint>

namespace sim {

// What the monitors other than the primary show in full screen, as the setting stores it.
enum class MonitorMode : std::int32_t {
    PrimaryOnly = 0,  // bubbles on the primary, every other monitor black
    EachOwn = 1,      // every monitor a world of its own
    Spanning = 2,     // one world across all monitors
    Same = 3,         // every monitor shows the primary's frame
};
constexpr std::int32_t monitorModeCount = 4;

constexpr std::int32_t defaultBubbleCount = 32;
constexpr std::int32_t defaultDiameter = 50;
constexpr std::int32_t defaultFlashDuration = 0;
constexpr std::int32_t defaultMonitorMode = 0;

// No member defaults: a world that holds them could no longer be zero-filled at start, and
// the program's table of worlds would be stored whole in the program file.
struct Settings {
    std::int32_t bubbleCount;
    std::int32_t diameter;
    std::int32_t flashDuration;
    std::int32_t monitorMode;  // a MonitorMode, always one there is
};

// What holds before any setting is loaded.
constexpr Settings defaultSettings{defaultBubbleCount, defaultDiameter, defaultFlashDuration, defaultMonitorMode};

// The mode a stored or chosen number stands for: one outside the modes there are reads as
// the first. The one place a monitor mode is kept in range.
constexpr std::int32_t MonitorModeFrom(std::int32_t number) {
    return number >= 0 && number < monitorModeCount ? number : defaultMonitorMode;
}

constexpr MonitorMode ModeOf(const Settings& s) {
    return static_cast<MonitorMode>(s.monitorMode);
}

}  // namespace sim
