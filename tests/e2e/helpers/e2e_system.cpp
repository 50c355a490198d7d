// e2e-system: what a program of the session sees of the system settings the installer
// changes, for the installer's tests.
//   e2e-system shortpath PATH-HEX   prints "short HEX" with the 8.3 form (GetShortPathNameW)
//   e2e-system saveractive          prints "active 0|1" (SPI_GETSCREENSAVEACTIVE, this new process)
//   e2e-system codepages            prints "codepages ANSI OEM", the code pages a program starts with
//   e2e-system listen MS            a top-level window that waits for the broadcast of a change of
//                                   the screen saver's state; prints "ready" once it listens, then
//                                   "heard 1" and the state it reads then, or "heard 0" at the deadline
//   e2e-system run CMDLINE-HEX MS   runs the command line exactly as given (CreateProcessW, as
//                                   Programs and Features or a package manager runs a stored
//                                   command), waits for that process and prints "exit N"
// Exit 0 when the command worked (listen: when the change was heard).
#include "helper_common.h"

#include <string>

namespace {

bool heard = false;

LRESULT CALLBACK ListenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE && wParam == SPI_SETSCREENSAVEACTIVE) heard = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring Widen(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length > 0 ? length - 1 : 0, '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

int PrintActive() {
    BOOL active = 2;  // neither answer, should the call leave it alone
    const BOOL ok = SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    std::printf("active %d\n", static_cast<int>(active));
    return ok ? 0 : 1;
}

int Listen(DWORD timeoutMs) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ListenProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"E2eSettingListener";
    RegisterClassW(&windowClass);
    // Top-level, so that a broadcast reaches it; never shown.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"e2e listener", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    e2e::PumpUntil(timeoutMs, [] { return heard; });
    std::printf("heard %d\n", heard ? 1 : 0);
    PrintActive();
    DestroyWindow(window);
    return heard ? 0 : 1;
}

int RunCommandLine(const std::wstring& commandLine, DWORD timeoutMs) {
    std::wstring writable = commandLine;  // CreateProcessW may write into the line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("notstarted %lu\n", GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0) {
        std::printf("timeout\n");
        return 1;
    }
    std::printf("exit %lu\n", code);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    int result = 2;
    if (command == "shortpath" && argc > 2) {
        const std::wstring path = Widen(e2e::FromHex(argv[2]));
        wchar_t shortPath[MAX_PATH] = {};
        const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
        const std::string text = Narrow(shortPath);
        std::printf("short %s\n", e2e::Hex(text.data(), text.size()).c_str());
        result = length > 0 && length < MAX_PATH ? 0 : 1;
    } else if (command == "codepages") {
        std::printf("codepages %u %u\n", GetACP(), GetOEMCP());
        result = 0;
    } else if (command == "saveractive") {
        result = PrintActive();
    } else if (command == "listen" && argc > 2) {
        result = Listen(std::strtoul(argv[2], nullptr, 0));
    } else if (command == "run" && argc > 3) {
        result = RunCommandLine(Widen(e2e::FromHex(argv[2])), std::strtoul(argv[3], nullptr, 0));
    } else {
        std::printf("usage error\n");
    }
    std::fflush(stdout);
    return result;
}
