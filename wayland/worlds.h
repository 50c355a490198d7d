// The worlds of a run fitted to the outputs as the screens' rule says, stepped every tick, and
// each output's frame drawn from the world it shows.
#pragma once

#include <cstdint>

#include "wayland/run.h"

// Milliseconds of a steady clock, wrapping at 32 bits as the Windows tick count does.
std::uint32_t TickCountMs();

// The run's seed: -seed's, or the clock's.
void ChooseSeed(Run& run);

// After outputs came, went or changed: the layout read again, each output told what it shows,
// a world started afresh where its size changed, buffers fitted to the surfaces. True when the
// layout was worked out anew.
bool FitWorlds(Run& run);

// Whether every output the compositor described has a configured surface.
bool AllCovered(const Run& run);

// One tick of every world that steps: the main world and every output's own.
void TickWorlds(Run& run);

// A frame for every output the compositor shows (its last frame callback came back).
void DrawOutputs(Run& run);

// The world screen number k shows (the main world unless it has one of its own); null when no
// output has that number.
const sim::World* WorldOfScreen(const Run& run, std::int32_t k);

// Whether every output has a surface with its frame shown, and nothing is left to draw.
bool AllShown(const Run& run);
