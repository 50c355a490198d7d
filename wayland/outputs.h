// The outputs: their descriptions from wl_output and xdg-output, their surfaces of the run's
// shell, and an output's removal.
#pragma once

#include "wayland/run.h"

// A new wl_output global: an entry for it, listening to its description. False when every
// entry is taken (the output stays uncovered).
bool AddOutput(Run& run, std::uint32_t name, std::uint32_t version);

// The global went: its surface, frame and world go, the others go on.
void RemoveOutput(Run& run, std::uint32_t name);
void DropOutput(Run& run, Output& o);

// The output's surface of the run's shell, once the output is described.
void CoverOutput(Run& run, Output& o);

// The surfaces ask for the keyboard again (the one that had it went with its output).
void AskForKeyboard(Run& run);

// The compositor closed the surface: a new one in its place.
void RenewSurface(Run& run, Output& o);

// Whether the output has a configured surface to draw on.
inline bool Drawable(const Output& o) {
    return o.inUse && o.surface != nullptr && o.configured;
}
