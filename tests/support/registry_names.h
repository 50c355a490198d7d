// The saver's registry key and value names as the code-page-1250 bytes the program uses,
// spelled byte by byte so that they do not depend on how a source file is compiled.
#pragma once

#include <cstring>

namespace testsupport {

inline constexpr char settingsKeyName[] = "ScreenSaver.Plovatky";
inline constexpr char countValueName[] = "\x50\x6F\xE8\x65\x74";              // Počet
inline constexpr char diameterValueName[] = "\x50\x72\xF9\x6D\xEC\x72";       // Průměr
inline constexpr char flashValueName[] = "\x5A\xE1\x62\x6C\x65\x73\x6B\x79";  // Záblesky
inline constexpr char monitorsValueName[] = "\x4D\x6F\x6E\x69\x74\x6F\x72\x79";  // Monitory

// Short ASCII aliases, so that no Czech text has to pass a command line.
inline const char* ValueName(const char* alias) {
    if (std::strcmp(alias, "count") == 0) return countValueName;
    if (std::strcmp(alias, "diameter") == 0) return diameterValueName;
    if (std::strcmp(alias, "flash") == 0) return flashValueName;
    if (std::strcmp(alias, "monitors") == 0) return monitorsValueName;
    return alias;
}

inline const char* ValueAlias(const char* name) {
    if (std::strcmp(name, countValueName) == 0) return "count";
    if (std::strcmp(name, diameterValueName) == 0) return "diameter";
    if (std::strcmp(name, flashValueName) == 0) return "flash";
    if (std::strcmp(name, monitorsValueName) == 0) return "monitors";
    return nullptr;
}

}  // namespace testsupport
