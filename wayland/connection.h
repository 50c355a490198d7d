// The connection to the compositor: the globals the run binds, and outputs as they come and go.
#pragma once

#include "wayland/run.h"

// Connects to $WAYLAND_DISPLAY and binds the globals; false with one line in error when there
// is no display, or the compositor lacks what the saver needs.
bool OpenConnection(Run& run, char* error, int errorSize);

// Chooses the shell from the globals: wlr-layer-shell when offered, else xdg-shell.
bool ChooseShell(Run& run, char* error, int errorSize);

// Releases every object of the run, the outputs' first, and disconnects.
void CloseConnection(Run& run);
