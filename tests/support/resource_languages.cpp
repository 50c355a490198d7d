// Which languages a resource of a module exists in.
#include "resource_languages.h"

namespace testsupport {

namespace {
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}
}  // namespace

std::vector<WORD> ResourceLanguages(HMODULE module, LPCSTR type, WORD number) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(module, type, MAKEINTRESOURCEA(number), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

}  // namespace testsupport
