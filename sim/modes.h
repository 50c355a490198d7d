// World values that the two run modes set when their window is created; shared by the
// windows of the program and the trace tool.
#pragma once

#include "sim/world.h"

namespace sim {

// Full screen: the sizes that follow the loaded diameter.
void DeriveFullScreenSizes(World& w);

// Preview: a fixed 150 x 110 field with small bubbles and the caption on.
void SetPreviewWorld(World& w);

}  // namespace sim
