// The timer that drives both run modes: one world step and one frame per tick.
#pragma once

#include <windows.h>

#include "sim/run.h"

constexpr UINT_PTR frameTimerId = 1;
constexpr UINT frameTimerPeriod = sim::tickPeriodMs;
