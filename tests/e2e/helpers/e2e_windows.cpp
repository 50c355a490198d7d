// e2e-windows CLASS...: lists the shown top-level windows of the given classes in z-order, the
// topmost first, one "window ..." line each as e2e-find prints them, each followed by its window
// region: "region none", or "region L,T,R,B ..." with the region's rectangles in window coordinates.
#include <vector>

#include "helper_common.h"

namespace {

struct Wanted {
    int argc;
    char** argv;
};

bool IsWanted(const Wanted& wanted, HWND window) {
    const std::string name = e2e::ClassName(window);
    for (int i = 1; i < wanted.argc; ++i) {
        if (name == wanted.argv[i]) return true;
    }
    return false;
}

void PrintRegion(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window, region);
    if (kind == ERROR) {
        std::printf("region none\n");
        DeleteObject(region);
        return;
    }
    std::printf("region");
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (size != 0 && GetRegionData(region, size, data) == size) {
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i) {
            std::printf(" %ld,%ld,%ld,%ld", rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        }
    }
    std::printf("\n");
    DeleteObject(region);
}

BOOL CALLBACK PrintWanted(HWND window, LPARAM context) {
    if (IsWindowVisible(window) && IsWanted(*reinterpret_cast<const Wanted*>(context), window)) {
        e2e::PrintWindow("window", window);
        PrintRegion(window);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const Wanted wanted{argc, argv};
    // EnumWindows walks the top-level windows from the top of the z-order down.
    EnumWindows(PrintWanted, reinterpret_cast<LPARAM>(&wanted));
    std::fflush(stdout);
    return 0;
}
