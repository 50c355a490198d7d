// Counting the process's GDI objects through the handle table, and its resident memory.
#include "gdi_census.h"

#include <psapi.h>

namespace testsupport {

namespace {

// Wine's table holds at most this many entries; index 0 is never a handle.
constexpr unsigned handleIndexEnd = 0x10000;

}  // namespace

GdiCensus CountGdiObjects() {
    GdiCensus census;
    for (unsigned index = 1; index < handleIndexEnd; ++index) {
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(index)));
        if (type == 0) continue;
        ++census.all;
        if (type == OBJ_BITMAP) ++census.bitmaps;
    }
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0) census.all = static_cast<int>(reported);
    return census;
}

std::size_t ResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
}

}  // namespace testsupport
