// The "Registr" boxes of the settings store, through a pointer a test may replace (a box that
// is recorded instead of shown); by default the real function.
#pragma once

#include <windows.h>

struct MessageBoxSeam {
    decltype(&::MessageBoxW) messageBoxW;
};

// The real function.
extern const MessageBoxSeam realMessageBox;

// What the store calls; equal to realMessageBox unless a test has replaced it.
extern MessageBoxSeam messageBoxSeam;
