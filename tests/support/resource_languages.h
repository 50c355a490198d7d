// Which languages a resource of a module exists in.
#pragma once

#include <windows.h>

#include <vector>

namespace testsupport {

inline constexpr WORD czechLanguage = MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT);  // 1029

// The languages of the resource with that type and number, in the module's order.
std::vector<WORD> ResourceLanguages(HMODULE module, LPCSTR type, WORD number);

}  // namespace testsupport
