// The run: the 50 ms tick, the compositor's events and the signals that end it.
#pragma once

#include "wayland/run.h"

// Runs until a stop rule or a stop signal ends it (0), or the compositor goes away (1); main
// then ends a run that a signal stopped by that signal. With
// -trace-ticks, prints the traced screen's world at each tick and returns after the last; the
// ticks then follow each other at once. With -freeze-after, the worlds stop after that tick,
// and once every output shows the last frame its world is printed; the run goes on.
int RunSaver(Run& run);
