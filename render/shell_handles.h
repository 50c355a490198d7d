// The handle the shell keeps for the whole process, which the renderer and the dialogs borrow.
#pragma once

#include <windows.h>

extern HINSTANCE instanceHandle;  // the program module, stored by WinMain
