// The tests' own registry writes, with the real wide registry functions the program uses too:
// fixtures that put values in place, remove them, or make a key unavailable for writing.
#pragma once

#include <windows.h>

#include <cstdint>

namespace testsupport {

// Creates the key when it is missing and sets one value; gives the registry's result code.
LONG WriteValue(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size);
LONG WriteDword(HKEY root, const wchar_t* keyPath, const wchar_t* name, std::int32_t value);
LONG WriteString(HKEY root, const wchar_t* keyPath, const wchar_t* name, const wchar_t* text);  // REG_SZ

// Removes one value; a missing key or value counts as done (ERROR_SUCCESS).
LONG DeleteValue(HKEY root, const wchar_t* keyPath, const wchar_t* name);

// Removes the saver's key under HKEY_CURRENT_USER with its values; a missing key counts as done.
LONG DeleteSettingsKey();
LONG WriteSettingsDword(const wchar_t* valueName, std::int32_t value);

// Replaces the key's access list: everyone may read it (and change the list back), and,
// unless writable, nobody may write to it or create it afresh.
LONG SetKeyWritable(HKEY root, const wchar_t* keyPath, bool writable);

}  // namespace testsupport
