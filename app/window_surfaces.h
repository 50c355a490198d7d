// The two drawing surfaces a running window lends the renderer: made at its creation,
// released when its run stops.
#pragma once

#include <windows.h>

// windowDC from the window, memoryDC compatible with it.
void OpenWindowSurfaces(HWND window);

// The renderer's kept objects, then memoryDC unless the renderer already deleted it after a
// frame bitmap that could not be made. windowDC is never released: it goes with the process.
void ReleaseWindowSurfaces();
