// e2e-mutex [--gone] [--timeout MS]: tells whether a copy of the saver holds its named mutex;
// with --gone waits until none does. Prints "held" or "free"; exit 0 when the wanted state came.
#include "helper_common.h"

namespace {

bool Held() {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Brizel");
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool waitGone = false;
    DWORD timeoutMs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gone") == 0) waitGone = true;
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
    }
    const DWORD start = GetTickCount();
    bool held = Held();
    while (waitGone && held && GetTickCount() - start < timeoutMs) {
        Sleep(50);
        held = Held();
    }
    std::printf("%s\n", held ? "held" : "free");
    std::fflush(stdout);
    return (waitGone && held) ? 1 : 0;
}
