// The values every member of a World holds before its window starts it.
#include "sim/world.h"

namespace sim {

void InitWorld(World& w, std::int32_t screenWidth, std::int32_t screenHeight) {
    w = World{};
    w.step = 1;
    w.negStep = -w.step;
    w.maxRun = 16;
    w.colourThreshold = 11000000;
    w.flashColour = 0xFFFFFF;

    for (Bubble& b : w.bubbles) {
        b = Bubble{};
        b.top = parkedTop;
        b.bottom = parkedTop;
        b.xStep = w.step;  // every slot starts moving right and down
        b.yStep = w.step;
    }

    w.screenWidth = screenWidth;
    w.screenHeight = screenHeight;
    w.minX = 0;
    w.minY = 0;

    w.settings = defaultSettings;
    // Derived from the default diameter; the glint sizes wait for the window's creation.
    w.radius = w.settings.diameter / 2;
    w.spawnZone = w.settings.diameter + fullScreenSpawnMargin;

    w.randState = 1;
}

}  // namespace sim
