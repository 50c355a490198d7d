// The start-up of each run mode and the mode-specific world values it sets.
#include "sim/modes.h"

#include "sim/wrap.h"

namespace sim {

namespace {
constexpr std::int32_t previewWidth = 150;
constexpr std::int32_t previewHeight = 110;
constexpr std::int32_t previewDiameter = 10;
constexpr std::int32_t previewSpawnMargin = 1;
constexpr std::int32_t previewGlintOffset = 5;

}  // namespace

// The full-screen mode stamps the whole glint bitmap on every bubble.
void SetFullScreenGlint(World& w) {
    w.glintWidth = glintBitmapWidth;
    w.glintHeight = glintBitmapHeight;
}

std::uint32_t MonitorSeed(std::uint32_t seed, std::uint32_t k) {
    constexpr std::uint32_t monitorSeedStep = 0x9E3779B9u;
    return seed + k * monitorSeedStep;
}

void DeriveFullScreenSizes(World& w) {
    // No range check: a stored diameter may be anything, and the sizes follow it.
    w.spawnZone = WrapAdd(w.settings.diameter, fullScreenSpawnMargin);
    w.radius = WrapDiv(w.settings.diameter, 2);
    w.glintOffset = WrapDiv(w.settings.diameter, 5);
    SetFullScreenGlint(w);
}

void SetPreviewWorld(World& w) {
    w.screenWidth = previewWidth;
    w.screenHeight = previewHeight;
    w.minX = 0;
    w.minY = 0;
    w.settings.diameter = previewDiameter;
    w.radius = w.settings.diameter / 2;
    w.spawnZone = w.settings.diameter + previewSpawnMargin;
    w.captionOn = 1;
    // The preview draws only the glint's top-left pixel.
    w.glintOffset = previewGlintOffset;
    w.glintWidth = 1;
    w.glintHeight = 1;
}

}  // namespace sim
