// The saver's registry key and value names as the UTF-16 the program uses, spelled code unit by
// code unit so that they do not depend on how a source file is read.
#pragma once

#include <cstring>
#include <cwchar>

namespace testsupport {

inline constexpr wchar_t settingsKeyName[] = L"ScreenSaver.Plovatky";
inline constexpr wchar_t countValueName[] = L"Po\u010Det";             // Počet
inline constexpr wchar_t diameterValueName[] = L"Pr\u016Fm\u011Br";    // Průměr
inline constexpr wchar_t flashValueName[] = L"Z\u00E1blesky";          // Záblesky
inline constexpr wchar_t monitorsValueName[] = L"Monitory";

// Short ASCII aliases, so that no Czech text has to pass a command line.
struct ValueAliasEntry {
    const char* alias;
    const wchar_t* name;
};
inline constexpr ValueAliasEntry valueAliases[] = {
    {"count", countValueName},
    {"diameter", diameterValueName},
    {"flash", flashValueName},
    {"monitors", monitorsValueName},
};

// The name an alias stands for; null for no alias.
inline const wchar_t* ValueName(const char* alias) {
    for (const ValueAliasEntry& e : valueAliases) {
        if (std::strcmp(alias, e.alias) == 0) return e.name;
    }
    return nullptr;
}

inline const char* ValueAlias(const wchar_t* name) {
    for (const ValueAliasEntry& e : valueAliases) {
        if (std::wcscmp(name, e.name) == 0) return e.alias;
    }
    return nullptr;
}

}  // namespace testsupport
