// e2e-preview-host: plays the part of the system's display settings: makes a parent window,
// starts the saver as a preview inside it, reports the preview window it made, then ends it
// as the system does (by destroying the parent) and prints the saver's exit code.
//   e2e-preview-host [--size WxH] [--desktop] [--dead] [--hold MS] [--hold-file PATH]
//                    [--resize WxH[@MS]]... [--keep-running] [--timeout MS] SCR
//   --desktop       the parent is this desktop's window; the preview is then ended with WM_CLOSE
//   --dead          the handle passed is that of a window already destroyed
//   --hold-file     keeps the preview running until the file exists (or the timeout passes)
//   --resize        once the preview is there, the parent's client area becomes WxH (not with
//                   --desktop: a desktop changes size with the display mode), in the
//                   order given; after each, waits until the preview's window has that size
//                   too (or the timeout passes), prints "resized WxH child=W,H", then holds
//                   MS ms (default 0) with the preview running
//   --keep-running  after the preview is reported, never ends it: the host waits to be killed
#include <vector>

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

struct Resize {
    int width = 0, height = 0;
    DWORD holdMs = 0;
};

// The preview's client area; 0 x 0 when it has no window.
SIZE ClientSize(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) return {0, 0};
    return {client.right, client.bottom};
}

void ResizeParent(HWND parent, HWND child, const Resize& step, DWORD timeoutMs) {
    SetWindowPos(parent, nullptr, 0, 0, step.width, step.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    e2e::PumpUntil(timeoutMs, [&] {
        const SIZE size = ClientSize(child);
        return size.cx == step.width && size.cy == step.height;
    });
    const SIZE size = ClientSize(child);
    std::printf("resized %dx%d child=%ld,%ld\n", step.width, step.height, size.cx, size.cy);
    std::fflush(stdout);
    e2e::PumpUntil(step.holdMs, [] { return false; });
}

bool FileExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 200, height = 150;
    bool desktop = false, dead = false, keepRunning = false;
    std::vector<Resize> resizes;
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
        else if (option == "--keep-running") keepRunning = true;
        else if (option == "--resize" && more) {
            Resize step;
            unsigned long hold = 0;
            if (std::sscanf(argv[++i], "%dx%d@%lu", &step.width, &step.height, &hold) < 2) {
                std::printf("usage error at %s\n", argv[i]);
                return 2;
            }
            step.holdMs = hold;
            resizes.push_back(step);
        } else scr = argv[i];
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

    if (child != nullptr && !desktop) {
        for (const Resize& step : resizes) ResizeParent(parent, child, step, timeoutMs);
    }
    if (keepRunning) {
        std::printf("holding\n");
        std::fflush(stdout);
        e2e::PumpUntil(INFINITE, [] { return false; });
    }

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
