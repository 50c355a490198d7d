// The live preview: a child window of the handle on the command line, 150 x 110 pixels of world.
#pragma once

#include <windows.h>

// 1 after the preview window has been destroyed, 0 when the preview cannot start.
int RunPreview();
// The window whose decimal handle is the third word of the command line, or null.
HWND GetPreviewParent();
LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
