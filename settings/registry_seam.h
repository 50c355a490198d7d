// The registry and message-box calls of the settings store, through pointers a test may replace
// (a call that fails, a box that is recorded instead of shown); by default the real functions.
#pragma once

#include <windows.h>

struct RegistrySeam {
    decltype(&::RegCreateKeyExA) regCreateKeyExA;
    decltype(&::RegQueryValueExA) regQueryValueExA;
    decltype(&::RegSetValueExA) regSetValueExA;
    decltype(&::RegCloseKey) regCloseKey;
    decltype(&::MessageBoxA) messageBoxA;
};

// The real functions.
extern const RegistrySeam realRegistry;

// What the store calls; equal to realRegistry unless a test has replaced an entry.
extern RegistrySeam registrySeam;
