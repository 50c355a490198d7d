// e2e-dialog: works a dialog of another process as a user's hands would, through its controls.
//   e2e-dialog (--title-hex HEX | --hwnd HWND) [--timeout MS] ACTION...
// HEX, here and in what it prints: UTF-16LE code units.
//   get ID          prints "text ID HEX" with the field's text (WM_GETTEXT)
//   set ID TEXT     replaces the control's text (WM_SETTEXT; the field notifies its dialog)
//   click ID        posts BM_CLICK to the button (sent, it would act only after a timeout)
//   rect ID         prints "rect ID l,t,r,b" in screen coordinates (ID 0: the dialog)
//   sysclose        posts the close-box command
//   focus           prints "focus ACTIVE-IS-DIALOG FOCUS-ID" of the dialog's thread (-1: none)
//   children        prints "child ID CLASS HEX" for every control, in the dialog's order
//   items ID        prints "item INDEX HEX" for every entry of the combo box
#include "helper_common.h"

namespace {

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    std::printf("child %d %s %s\n", GetDlgCtrlID(child), e2e::ClassName(child).c_str(), e2e::WindowTextHex(child).c_str());
    return TRUE;
}

bool PrintItems(HWND list) {
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    if (count < 0) return false;
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) >= 512) return false;
        const LRESULT length = SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        std::printf("item %ld %s\n", static_cast<long>(i),
                    e2e::Hex(text, length > 0 ? static_cast<size_t>(length) * sizeof(wchar_t) : 0).c_str());
    }
    return true;
}

HWND Control(HWND dialog, const char* id) {
    const int number = std::atoi(id);
    return number == 0 ? dialog : GetDlgItem(dialog, number);
}

}  // namespace

int main(int argc, char** argv) {
    std::wstring title;
    HWND dialog = nullptr;
    DWORD timeoutMs = 5000;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--title-hex" && i + 1 < argc) title = e2e::Utf16FromHex(argv[++i]);
        else if (option == "--hwnd" && i + 1 < argc) dialog = e2e::AsWindow(e2e::ParseHandle(argv[++i]));
        else if (option == "--timeout" && i + 1 < argc) timeoutMs = std::strtoul(argv[++i], nullptr, 0);
        else break;
    }
    const DWORD start = GetTickCount();
    while (dialog == nullptr && !title.empty()) {
        dialog = FindWindowW(nullptr, title.c_str());
        if (dialog != nullptr || GetTickCount() - start >= timeoutMs) break;
        Sleep(30);
    }
    if (dialog == nullptr || !IsWindow(dialog)) {
        std::printf("none\n");
        return 1;
    }
    bool ok = true;
    for (; i < argc; ++i) {
        const std::string action = argv[i];
        const bool more = i + 1 < argc;
        if (action == "get" && more) {
            HWND control = Control(dialog, argv[++i]);
            wchar_t text[1024] = {};
            DWORD_PTR length = 0;
            ok &= control != nullptr &&
                  SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                                      SMTO_ABORTIFHUNG, 3000, &length) != 0;
            std::printf("text %s %s\n", argv[i], e2e::Hex(text, std::wcslen(text) * sizeof(wchar_t)).c_str());
        } else if (action == "set" && i + 2 < argc) {
            HWND control = Control(dialog, argv[i + 1]);
            const std::wstring text = e2e::Wide(argv[i + 2]);
            DWORD_PTR result = 0;
            ok &= control != nullptr &&
                  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                      3000, &result) != 0;
            i += 2;
        } else if (action == "click" && more) {
            HWND control = Control(dialog, argv[++i]);
            ok &= control != nullptr && PostMessageA(control, BM_CLICK, 0, 0) != 0;
        } else if (action == "rect" && more) {
            HWND control = Control(dialog, argv[++i]);
            RECT rect{};
            ok &= control != nullptr && GetWindowRect(control, &rect) != 0;
            std::printf("rect %s %ld,%ld,%ld,%ld\n", argv[i], rect.left, rect.top, rect.right, rect.bottom);
        } else if (action == "sysclose") {
            ok &= PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
        } else if (action == "children") {
            EnumChildWindows(dialog, PrintChild, 0);
        } else if (action == "items" && more) {
            HWND list = Control(dialog, argv[++i]);
            ok &= list != nullptr && PrintItems(list);
        } else if (action == "focus") {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            ok &= GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) != 0;
            std::printf("focus %d %d\n", info.hwndActive == dialog ? 1 : 0,
                        info.hwndFocus == nullptr ? -1 : (info.hwndFocus == dialog ? 0 : GetDlgCtrlID(info.hwndFocus)));
        } else {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
