// The settings of a run as the command line gives them, and the one place where they go into
// a world.
#pragma once

#include <cstdint>

#include "sim/world.h"

// A stored value as the Windows program takes it: a REG_DWORD's 32 bits read as a signed
// number, with no range check (a count of 40 or -3, a diameter of 0, are used as they are).
// Text may give the number signed (-2147483648..2147483647) or as the DWORD's unsigned
// bits (0..4294967295). False for anything else: no digits, other characters, out of range.
bool ParseStoredNumber(const char* text, std::int32_t& out);

// The settings into the world, as the Windows store loads them: the preview keeps its own
// diameter; the monitor mode stays the default, as XScreenSaver gives each monitor its own
// process.
void ApplySettings(sim::World& w, const sim::Settings& s, bool preview);
