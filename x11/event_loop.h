// The run: the 50 ms tick, the window's events and the signals that end it.
#pragma once

#include "x11/frame.h"
#include "x11/options.h"
#include "x11/run_world.h"
#include "x11/target.h"

// Runs until the window goes, a signal (SIGTERM, SIGINT, SIGHUP) comes, or our own window is
// closed (its close button, Escape or q); then returns 0. With -trace-ticks, prints the world
// of each tick on stdout and returns after the last; the ticks then follow each other at once.
int RunSaver(const Options& o, Target& t, RunWorld& r, XFrame& f);
