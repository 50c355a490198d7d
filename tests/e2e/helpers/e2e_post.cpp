// e2e-post: posts one message to a top-level window found by class, as another program or the
// system would send it.
//   e2e-post --class NAME --message N [--wparam N] [--lparam N]     numbers in C notation, lparam signed
// Exit 0 when the window was found and the message posted.
#include "helper_common.h"

int main(int argc, char** argv) {
    std::string className;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--class") className = argv[i + 1];
        else if (option == "--message") message = std::strtoul(argv[i + 1], nullptr, 0);
        else if (option == "--wparam") wParam = std::strtoul(argv[i + 1], nullptr, 0);
        else if (option == "--lparam") lParam = std::strtol(argv[i + 1], nullptr, 0);
    }
    HWND window = FindWindowA(className.c_str(), nullptr);
    if (window == nullptr || !PostMessageA(window, message, wParam, lParam)) {
        std::printf("notposted\n");
        return 1;
    }
    std::printf("posted hwnd=%lu\n", e2e::WindowNumber(window));
    return 0;
}
