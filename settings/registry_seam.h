// The registry calls of the settings store, through pointers a test may replace (a call that
// fails, one that is recorded); by default the real functions.
#pragma once

#include <windows.h>

struct RegistrySeam {
    decltype(&::RegCreateKeyExW) regCreateKeyExW;
    decltype(&::RegQueryValueExW) regQueryValueExW;
    decltype(&::RegSetValueExW) regSetValueExW;
    decltype(&::RegCloseKey) regCloseKey;
};

// The real functions.
extern const RegistrySeam realRegistry;

// What the store calls; equal to realRegistry unless a test has replaced an entry.
extern RegistrySeam registrySeam;
