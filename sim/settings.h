// The settings a world runs with, as one record: copied whole wherever the settings travel.
// Each field is described once, as a row of config/setting_rows.cpp: its registry value, what a
// stored number means, who reads it, its dialog control and its command-line name.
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
    std::int32_t monitorMode;  // a MonitorMode, always one there is: its row reads others as the default
};

// What holds before any setting is loaded.
constexpr Settings defaultSettings{defaultBubbleCount, defaultDiameter, defaultFlashDuration, defaultMonitorMode};

constexpr MonitorMode ModeOf(const Settings& s) {
    return static_cast<MonitorMode>(s.monitorMode);
}

}  // namespace sim
