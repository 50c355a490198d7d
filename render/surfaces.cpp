// The shell's window handles, defined here so that the renderer and the dialogs can borrow them.
#include "render/surfaces.h"

HINSTANCE instanceHandle = nullptr;
HWND mainWindow = nullptr;
HDC windowDC = nullptr;
HDC memoryDC = nullptr;
