// The seat's keyboard and pointer, and the stop rules of the Windows saver over them: a key let
// go (not Enter), the pointer 5 pixels sideways of where it was first seen, the keyboard's focus
// gone from every surface of ours. A left-button release toggles the test overlay.
#pragma once

#include "wayland/run.h"

void ListenToSeat(Run& run);
void CloseInput(Run& run);

// After a batch of events: the focus left our surfaces and did not come back to one of them.
void CheckFocus(Run& run);
