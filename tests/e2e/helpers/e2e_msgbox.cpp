// e2e-msgbox: finds a message box of another process, as a user sees one, and answers it.
//   e2e-msgbox [--timeout MS] [--click ID]
// Waits for a shown top-level dialog with a message box's text control and prints
//   box hwnd=... (as e2e-find), "text HEX" (its message, UTF-8), "default ID" (the button drawn
//   as the default, which Enter presses; 0 when none) and one "button ID HEX" per button; --click posts BM_CLICK to button ID afterwards.
// Exit 0 when a box was found (and the button exists), 1 otherwise.
#include "helper_common.h"

#include <string>
#include <vector>

namespace {

// The dialog manager's static text of a message box.
constexpr int messageTextId = 0xFFFF;

std::string TextUtf8(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    char utf8[8192] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

struct Search {
    HWND found = nullptr;
};

BOOL CALLBACK LookAt(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!IsWindowVisible(window) || e2e::ClassName(window) != "#32770") return TRUE;
    HWND text = GetDlgItem(window, messageTextId);
    if (text == nullptr || e2e::ClassName(text) != "Static") return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK ListButton(HWND child, LPARAM lParam) {
    if (e2e::ClassName(child) == "Button") reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    DWORD timeoutMs = 5000;
    int click = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--timeout" && i + 1 < argc) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
        else if (option == "--click" && i + 1 < argc) click = std::atoi(argv[++i]);
        else {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
    }
    const DWORD start = GetTickCount();
    Search search;
    for (;;) {
        EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr || GetTickCount() - start >= timeoutMs) break;
        Sleep(30);
    }
    if (search.found == nullptr) {
        std::printf("none\n");
        return 1;
    }
    HWND box = search.found;
    e2e::PrintWindow("box", box);
    const std::string text = TextUtf8(GetDlgItem(box, messageTextId));
    std::printf("text %s\n", e2e::Hex(text.data(), text.size()).c_str());
    std::vector<HWND> buttons;
    EnumChildWindows(box, ListButton, reinterpret_cast<LPARAM>(&buttons));
    int defaultId = 0;
    for (HWND button : buttons) {
        if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) defaultId = GetDlgCtrlID(button);
    }
    std::printf("default %d\n", defaultId);
    bool clicked = click == 0;
    for (HWND button : buttons) {
        const int id = GetDlgCtrlID(button);
        const std::string label = TextUtf8(button);
        std::printf("button %d %s\n", id, e2e::Hex(label.data(), label.size()).c_str());
        if (id == click) {
            PostMessageA(button, BM_CLICK, 0, 0);
            clicked = true;
        }
    }
    std::fflush(stdout);
    return clicked ? 0 : 1;
}
