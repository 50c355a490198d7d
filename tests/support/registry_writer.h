// The tests' own registry writes, with the real ANSI registry functions: fixtures that put
// values in place, remove them, or make a key unavailable for writing.
#pragma once

#include <windows.h>

#include <cstdint>

namespace testsupport {

// Creates the key when it is missing and sets one value; gives the registry's result code.
LONG WriteValue(HKEY root, const char* keyPath, const char* name, DWORD type, const void* data, DWORD size);
LONG WriteDword(HKEY root, const char* keyPath, const char* name, std::int32_t value);
LONG WriteString(HKEY root, const char* keyPath, const char* name, const char* text);  // REG_SZ

// Removes one value; a missing key or value counts as done (ERROR_SUCCESS).
LONG DeleteValue(HKEY root, const char* keyPath, const char* name);

// Removes the saver's key under HKEY_CURRENT_USER with its values; a missing key counts as done.
LONG DeleteSettingsKey();
LONG WriteSettingsDword(const char* valueName, std::int32_t value);

// Replaces the key's access list: everyone may read it (and change the list back), and,
// unless writable, nobody may write to it or create it afresh.
LONG SetKeyWritable(HKEY root, const char* keyPath, bool writable);

}  // namespace testsupport
