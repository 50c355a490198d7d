// The program's awareness of each monitor's DPI, declared at run time as well as in the
// manifest: a host that starts the preview without reading the program's manifest would
// otherwise have it scaled up, blurred, by the system.
#pragma once

// First thing in WinMain, before any size is asked of the system: per monitor, version 2
// where the system has it (Windows 10 1703), else per monitor (8.1), else for the system's DPI
// (Vista). A system that took the manifest already refuses, which changes nothing.
void DeclareDpiAwareness();
