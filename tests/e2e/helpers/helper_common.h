// Small pieces shared by the end-to-end helper programs: argument parsing,
// hex texts, finding windows of other processes and a message-pumping wait.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "registry_names.h"

namespace e2e {

using testsupport::settingsKeyName;
using testsupport::ValueAlias;
using testsupport::ValueName;

inline const char* RegistryTypeName(DWORD type) {
    switch (type) {
    case REG_DWORD: return "REG_DWORD";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    case REG_NONE: return "REG_NONE";
    default: return "REG_OTHER";
    }
}

inline std::string Hex(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

inline std::string FromHex(const char* hex) {
    std::string out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        out += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return out;
}

// UTF-16 code units from the hex of their little-endian bytes.
inline std::wstring Utf16FromHex(const char* hex) {
    const std::string bytes = FromHex(hex);
    std::wstring out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return out;
}

// A command-line word as the system's code page reads it, as the ANSI functions would take it.
inline std::wstring Wide(const char* text) {
    std::wstring out(std::strlen(text) + 1, L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), static_cast<int>(out.size()));
    out.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return out;
}

inline unsigned long ParseHandle(const char* text) { return std::strtoul(text, nullptr, 0); }

inline HWND AsWindow(unsigned long value) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value)); }

inline unsigned long WindowNumber(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window));
}

// Runs this thread's messages until the deadline or until done() holds.
template <typename Done>
bool PumpUntil(DWORD timeoutMs, Done done) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The window's text as the hex of its UTF-16LE code units, exactly as the window holds it.
inline std::string WindowTextHex(HWND window) {
    wchar_t text[512] = {};
    int length = GetWindowTextW(window, text, 512);
    return Hex(text, length > 0 ? static_cast<size_t>(length) * sizeof(wchar_t) : 0);
}

inline std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// One line describing a window: handle, process, class, caption (UTF-16LE hex), rectangles, styles.
inline void PrintWindow(const char* tag, HWND window) {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::printf("%s hwnd=%lu pid=%lu class=%s caption=%s rect=%ld,%ld,%ld,%ld client=%ld,%ld "
                "style=%08lx exstyle=%08lx visible=%d\n",
                tag, WindowNumber(window), pid, ClassName(window).c_str(), WindowTextHex(window).c_str(),
                outer.left, outer.top, outer.right, outer.bottom, client.right, client.bottom,
                static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
                IsWindowVisible(window) ? 1 : 0);
    std::fflush(stdout);
}

inline BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        std::printf("monitor %ld,%ld,%ld,%ld primary=%d\n", r.left, r.top, r.right, r.bottom,
                    (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    }
    return TRUE;
}

// The monitors the system reports, one line each ("monitor L,T,R,B primary=0|1"), then
// their count ("count N").
inline void PrintMonitors() {
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    std::printf("count %d\n", GetSystemMetrics(SM_CMONITORS));
    std::fflush(stdout);
}

}  // namespace e2e
