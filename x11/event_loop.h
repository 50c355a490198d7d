// The run: the 50 ms tick, the window's events and the signals that end it.
#pragma once

#include "x11/x11_run.h"

// Runs until the window goes, a stop signal (SIGTERM, SIGINT, SIGHUP) comes, our own window is
// closed (its close button, Escape or q) or the observer says so; then returns 0. With
// -trace-ticks the ticks follow each other at once and the run ends after the last.
int RunX11Saver(X11Run& run);
