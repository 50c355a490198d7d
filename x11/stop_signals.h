// The signals that end a run (SIGTERM, SIGINT, SIGHUP): noted at once, acted on at the
// loop's next safe point, and the process ended within a few milliseconds wherever it is,
// even inside Xlib on a server that no longer answers or in a write that blocks. It ends by
// that signal, as if it had none of its own handling: the waiting parent sees the signal.
#pragma once

// Installs the handlers; from then on a stop signal makes StopRequested true, makes
// StopDescriptor readable and, unless the run has ended by itself within stopGraceMs, ends
// the process by that signal. False when the machinery cannot be made (the signals then keep
// their default action, which also ends the process).
bool InstallStopSignals();

// Whether a stop signal came.
bool StopRequested();

// Readable once a stop signal came, for the event loop's poll; -1 when there is none.
int StopDescriptor();

// How long the loop has, after a stop signal, to end by itself and close the connection.
constexpr long stopGraceMs = 5;

// After the run's clean-up: when a stop signal came, ends the process by it; else returns.
void EndByStopSignal();
