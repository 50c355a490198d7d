// e2e-preview-host: plays the part of the system's display settings: makes a parent window,
// starts the saver as a preview inside it, reports the preview window it made, then ends it
// as the system does (by destroying the parent) and prints the saver's exit code.
//   e2e-preview-host [--size WxH] [--desktop] [--dead] [--hold MS] [--hold-file PATH]
//                    [--timeout MS] SCR
//   --desktop    the parent is this desktop's window; the preview is then ended with WM_CLOSE
//   --dead       the handle passed is that of a window already destroyed
//   --hold-file  keeps the preview running until the file exists (or the timeout passes)
#include "helper_common.h"

namespace {

LRESULT CALLBACK ParentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeParent(int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ParentWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "E2ePreviewParent";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&windowClass);
    // A popup has no frame, so its client area is exactly the size asked for.
    return CreateWindowExA(0, "E2ePreviewParent", "e2e-preview-parent", WS_POPUP | WS_VISIBLE, 600, 300, width,
                           height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

bool FileExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 200, height = 150;
    bool desktop = false, dead = false;
    DWORD holdMs = 300, timeoutMs = 10000;
    std::string holdFile, scr;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool more = i + 1 < argc;
        if (option == "--size" && more) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (option == "--desktop") desktop = true;
        else if (option == "--dead") dead = true;
        else if (option == "--hold" && more) holdMs = std::strtoul(argv[++i], nullptr, 0);
        else if (option == "--hold-file" && more) holdFile = argv[++i];
        else if (option == "--timeout" && more) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
        else scr = argv[i];
    }
    if (scr.empty()) {
        std::printf("usage error\n");
        return 2;
    }

    HWND parent = desktop ? GetDesktopWindow() : MakeParent(width, height);
    if (dead) DestroyWindow(parent);
    e2e::PumpUntil(100, [] { return false; });
    std::printf("parent hwnd=%lu alive=%d\n", e2e::WindowNumber(parent), IsWindow(parent) ? 1 : 0);
    if (!dead) e2e::PrintWindow("parentinfo", parent);

    std::string commandLine = "\"" + scr + "\" /p " + std::to_string(e2e::WindowNumber(parent));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("error createprocess %lu\n", GetLastError());
        return 1;
    }
    std::printf("started pid=%lu\n", process.dwProcessId);
    std::fflush(stdout);

    // The preview's creation sends messages to the parent, so this thread keeps pumping.
    auto exited = [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; };
    HWND child = nullptr;
    e2e::PumpUntil(timeoutMs, [&] {
        if (!dead) child = FindWindowExA(parent, nullptr, "MNahled", nullptr);
        if (child != nullptr && !desktop && !IsWindow(child)) child = nullptr;
        return child != nullptr || exited();
    });
    if (child != nullptr) {
        e2e::PrintWindow("child", child);
        RECT inParent{};
        GetWindowRect(child, &inParent);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
        DWORD childPid = 0;
        GetWindowThreadProcessId(child, &childPid);
        std::printf("childpos %ld,%ld,%ld,%ld ownpid=%d\n", inParent.left, inParent.top, inParent.right,
                    inParent.bottom, childPid == process.dwProcessId ? 1 : 0);
    } else if (!desktop && !dead) {
        HWND other = FindWindowExA(parent, nullptr, nullptr, nullptr);
        if (other != nullptr) e2e::PrintWindow("otherchild", other);
        std::printf("nochild\n");
    } else {
        std::printf("nochild\n");
    }
    std::fflush(stdout);

    e2e::PumpUntil(holdFile.empty() ? holdMs : timeoutMs, [&] { return FileExists(holdFile) || exited(); });
    std::printf("alive-before-end=%d\n", exited() ? 0 : 1);
    if (desktop) {
        if (child != nullptr) PostMessageA(child, WM_CLOSE, 0, 0);
    } else if (!dead) {
        DestroyWindow(parent);
    }
    std::fflush(stdout);

    if (!e2e::PumpUntil(timeoutMs, exited)) {
        std::printf("exit timeout\n");
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("exit %ld\n", static_cast<long>(code));
    std::fflush(stdout);
    return 0;
}
