// The values every mode relies on before it starts: the world at its start values and
// the black brush of the full-screen window class.
#pragma once

#include <windows.h>

extern HBRUSH backgroundBrush;  // made at process start, never deleted

// Runs first thing in WinMain, in every mode, before the single-instance test.
void SetProcessStartValues();
