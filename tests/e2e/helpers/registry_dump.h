// The one listing of a registry key's values that the helpers print, through the wide API
// (e2e-reg, the saver's own key) or the ANSI one (e2e-regkey, any key):
//   "nokey ERROR" when the key cannot be opened for reading, else "key" and one line per value,
//   "value NAME TYPE SIZE DATA-HEX", with the signed number after a 4-byte REG_DWORD when asked.
#pragma once

#include "helper_common.h"

namespace e2e {

inline LONG OpenForReading(HKEY root, const char* path, HKEY* key) {
    return RegOpenKeyExA(root, path, 0, KEY_READ, key);
}

inline LONG OpenForReading(HKEY root, const wchar_t* path, HKEY* key) {
    return RegOpenKeyExW(root, path, 0, KEY_READ, key);
}

inline LONG EnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data, DWORD* dataSize) {
    return RegEnumValueA(key, index, name, nameSize, nullptr, type, data, dataSize);
}

inline LONG EnumValue(HKEY key, DWORD index, wchar_t* name, DWORD* nameSize, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    return RegEnumValueW(key, index, name, nameSize, nullptr, type, data, dataSize);
}

// nameText(name, length in characters) gives a value's NAME field.
template <typename Char, typename NameText>
void DumpValues(HKEY root, const Char* path, NameText nameText, bool numbers) {
    HKEY key = nullptr;
    const LONG result = OpenForReading(root, path, &key);
    if (result != ERROR_SUCCESS) {
        std::printf("nokey %ld\n", result);
        return;
    }
    std::printf("key\n");
    // The largest name and datum the registry holds; static, as they exceed a helper's stack.
    static Char name[16384];
    static BYTE data[65536];
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name / sizeof name[0];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (EnumValue(key, index, name, &nameSize, &type, data, &dataSize) != ERROR_SUCCESS) break;
        std::printf("value %s %s %lu %s", nameText(name, nameSize).c_str(), RegistryTypeName(type), dataSize,
                    Hex(data, dataSize).c_str());
        if (numbers && type == REG_DWORD && dataSize == 4) {
            LONG number;
            std::memcpy(&number, data, 4);
            std::printf(" %ld", number);
        }
        std::printf("\n");
    }
    RegCloseKey(key);
}

}  // namespace e2e
