// How many GDI objects and how much memory this process holds, for tests that must show a
// window or dialog leaves nothing behind. Wine answers 0 to GetGuiResources, so the objects
// are counted by asking GDI about every handle its table can hold.
#pragma once

#include <windows.h>

#include <cstddef>

namespace testsupport {

struct GdiCensus {
    int all = 0;      // every live object of this process
    int bitmaps = 0;  // of them, OBJ_BITMAP
};

// Wine's handles are an index into the process's table in the low 16 bits, and GDI takes a
// handle with no generation in the high 16 bits as the live object at that index; so one
// question per index counts them all. Where the system reports its own count (Windows), its
// total is used instead.
GdiCensus CountGdiObjects();

// The process's resident memory in bytes (the working set).
std::size_t ResidentBytes();

}  // namespace testsupport
