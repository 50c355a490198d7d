// The shell's process-wide module handle, defined here so that the renderer and the dialogs can borrow them.
#include "render/shell_handles.h"

HINSTANCE instanceHandle = nullptr;
