// The settings of a run into its world: the one place where the command line's settings go
// into a world.
#pragma once

#include "sim/world.h"

// The settings into the world, as the Windows store loads them (the preview takes only the
// settings it reads, config/setting_rows.cpp); the monitor mode stays the default, as
// XScreenSaver gives each monitor its own process.
void ApplySettings(sim::World& w, const sim::Settings& s, bool preview);
