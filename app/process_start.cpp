// Process-start state: the main world sized to the primary screen and the background brush.
#include "app/process_start.h"

#include "app/views.h"
#include "sim/world.h"

HBRUSH backgroundBrush = nullptr;

void SetProcessStartValues() {
    sim::InitWorld(MainView().world, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    backgroundBrush = CreateSolidBrush(RGB(0, 0, 0));
}
