// The timer that drives both run modes: one world step and one frame per tick.
#pragma once

#include <windows.h>

constexpr UINT_PTR frameTimerId = 1;
constexpr UINT frameTimerPeriod = 50;  // milliseconds: at most 20 frames a second
