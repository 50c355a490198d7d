// The shell's process-wide handles, defined here so that the renderer and the dialogs can borrow them.
#include "render/shell_handles.h"

HINSTANCE instanceHandle = nullptr;
HWND mainWindow = nullptr;
