// e2e-hold: keeps a file open for a while without sharing it for deletion, as a program that
// is still ending keeps its own file.
//   e2e-hold PATH MILLISECONDS      PATH is a Windows path
// Prints "held" once the file is open, then "released" after MILLISECONDS; exit 2 when the
// file cannot be opened.
#include "helper_common.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: e2e-hold PATH MILLISECONDS\n");
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("noopen %lu\n", GetLastError());
        return 2;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(std::strtoul(argv[2], nullptr, 0));
    CloseHandle(file);
    std::printf("released\n");
    return 0;
}
