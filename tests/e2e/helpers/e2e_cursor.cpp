// e2e-cursor [X Y]: puts the pointer at (X, Y) through Wine, so that a program started next
// reads that position with GetCursorPos; prints the position Wine then reports.
#include "helper_common.h"

int main(int argc, char** argv) {
    // A window of its own connects this process to the display; without one the move
    // may not reach the X server.
    HWND anchor = CreateWindowExA(0, "STATIC", "e2e-cursor", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (argc == 3) SetCursorPos(std::atoi(argv[1]), std::atoi(argv[2]));
    POINT where{};
    GetCursorPos(&where);
    std::printf("cursor %ld %ld\n", where.x, where.y);
    std::fflush(stdout);
    DestroyWindow(anchor);
    return 0;
}
