// The state of one world of the saver: bubble slots, field, settings, counters and turn scratch.
// Plain data only; the operations on it live in the other files of this folder.
#pragma once

#include <array>
#include <cstdint>

#include "sim/settings.h"

namespace sim {

// Same layout as the platform's COLORREF (0x00BBGGRR), kept separate so that the
// simulation needs no platform header.
using COLORREF = std::uint32_t;

constexpr int slotCount = 32;

struct Rect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct Bubble {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::int32_t xStep;
    std::int32_t yStep;
    std::int32_t xRun;
    std::int32_t yRun;
    std::int32_t xRunLength;
    std::int32_t yRunLength;
    COLORREF colour;
    COLORREF flashSavedColour;  // 0: no colour saved, the bubble is not flashing
    std::int32_t flashCountdown;
    std::int32_t lastOverlap;
};

struct World {
    std::array<Bubble, slotCount> bubbles;

    // Field
    std::int32_t screenWidth;
    std::int32_t screenHeight;
    std::int32_t minX;
    std::int32_t minY;

    Settings settings;  // in use

    // Derived sizes
    std::int32_t radius;
    std::int32_t spawnZone;
    std::int32_t glintOffset;
    std::int32_t glintWidth;
    std::int32_t glintHeight;

    // Motion constants
    std::int32_t step;
    std::int32_t negStep;
    std::int32_t maxRun;
    std::int32_t colourThreshold;
    COLORREF flashColour;

    // Counters and progress
    std::int32_t spawnedCount;
    std::int32_t spawnProgress;
    std::int32_t colourTicks;
    std::int32_t stuckCount;
    std::uint32_t startTick;
    std::uint32_t elapsedMinutes;

    // Flags, 0 or 1
    std::int32_t testOverlayOn;
    std::int32_t captionOn;
    std::int32_t infoOpen;

    // Scratch of the turn in progress, shared by all slots
    std::int32_t overlapCount;
    std::int32_t previousOverlap;
    Rect savedRect;
    std::int32_t xDirMemo;
    std::int32_t yDirMemo;

    // Random source
    std::uint32_t randState;
};

// A world's pixels are logical: a monitor's at this DPI, as a program unaware of DPI sees any
// monitor; windows, art and dialogs are sized for it and scaled from it.
constexpr std::int32_t baseDpi = 96;

// Where a slot waits until it is spawned.
constexpr std::int32_t parkedTop = 1000;

// The full-screen spawn zone reaches this far beyond a bubble's diameter.
constexpr std::int32_t fullScreenSpawnMargin = 10;

// The glint bitmap (resource 110); the full-screen mode stamps all of it on every bubble.
constexpr std::int32_t glintBitmapWidth = 13;
constexpr std::int32_t glintBitmapHeight = 12;

// How many slots a frame draws: those in play, at most the 32 there are (a count outside
// them draws every slot).
constexpr int DrawnSlotCount(const World& w) {
    return (w.spawnedCount >= 0 && w.spawnedCount < slotCount) ? w.spawnedCount : slotCount;
}

// Puts every process-start value in place, with the primary screen's size.
void InitWorld(World& w, std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace sim
