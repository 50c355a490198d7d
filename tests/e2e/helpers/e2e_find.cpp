// e2e-find: waits for a top-level window (or a child of --parent) given by class and/or caption
// and prints it; with --gone waits until no such window is left; --close posts WM_CLOSE to it.
//   e2e-find [--class NAME] [--title-hex HEX] [--parent HWND] [--timeout MS] [--visible] [--gone] [--close]
// HEX: the caption's UTF-16LE code units.
// --visible: only a window that is shown counts.
// Exit 0 when the wanted state came before the deadline, 1 otherwise.
#include "helper_common.h"

int main(int argc, char** argv) {
    std::string className;
    std::wstring title;
    bool haveClass = false, haveTitle = false, waitGone = false, close = false, visible = false;
    HWND parent = nullptr;
    DWORD timeoutMs = 5000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool more = i + 1 < argc;
        if (option == "--class" && more) className = argv[++i], haveClass = true;
        else if (option == "--title-hex" && more) title = e2e::Utf16FromHex(argv[++i]), haveTitle = true;
        else if (option == "--parent" && more) parent = e2e::AsWindow(e2e::ParseHandle(argv[++i]));
        else if (option == "--timeout" && more) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
        else if (option == "--gone") waitGone = true;
        else if (option == "--close") close = true;
        else if (option == "--visible") visible = true;
        else {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
    }
    auto find = [&] {
        const std::wstring wideClass = e2e::Wide(className.c_str());
        HWND found = FindWindowExW(parent, nullptr, haveClass ? wideClass.c_str() : nullptr,
                                   haveTitle ? title.c_str() : nullptr);
        return (visible && found != nullptr && !IsWindowVisible(found)) ? nullptr : found;
    };
    const DWORD start = GetTickCount();
    HWND window = find();
    while ((window == nullptr) != waitGone && GetTickCount() - start < timeoutMs) {
        Sleep(30);
        window = find();
    }
    if (window != nullptr) {
        e2e::PrintWindow("window", window);
        if (close) PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        std::printf("none\n");
    }
    std::fflush(stdout);
    return ((window == nullptr) == waitGone) ? 0 : 1;
}
