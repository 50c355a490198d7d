// e2e-wait: waits for another process of this prefix to end, as a parent would, and prints its
// exit code; for a process whose own parent was killed and can no longer tell.
//   e2e-wait PID [--timeout MS]     PID is the Windows process id
// Prints "opened" once it holds the process, then "exit N" or "timeout"; exit 0 when it ended.
#include "helper_common.h"

int main(int argc, char** argv) {
    DWORD pid = 0, timeoutMs = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
        else pid = std::strtoul(argv[i], nullptr, 0);
    }
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        std::printf("noprocess %lu\n", GetLastError());
        return 2;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
        std::printf("timeout\n");
        CloseHandle(process);
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    std::printf("exit %ld\n", static_cast<long>(code));
    std::fflush(stdout);
    CloseHandle(process);
    return 0;
}
