// The tests' own registry writes.
#include "registry_writer.h"

#include <aclapi.h>

#include <cwchar>

#include "registry_names.h"

namespace testsupport {

// Sets and removes registry values for tests and switches a key's access list. The typed writers
// reduce their value to bytes and a size for WriteValue, which closes its key again, so no handle
// outlives a call. Failures come back as result codes, while the deletes turn a missing target
// into success.
LONG WriteValue(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                                  nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return result;
}

LONG WriteDword(HKEY root, const wchar_t* keyPath, const wchar_t* name, std::int32_t value) {
    // The bit pattern is kept, so -1 is stored as 0xFFFFFFFF.
    const DWORD data = static_cast<DWORD>(value);
    return WriteValue(root, keyPath, name, REG_DWORD, &data, sizeof data);
}

LONG WriteString(HKEY root, const wchar_t* keyPath, const wchar_t* name, const wchar_t* text) {
    // The size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 = 8 with
    // Windows' two-byte wchar_t.
    return WriteValue(root, keyPath, name, REG_SZ, text, static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
}

LONG DeleteValue(HKEY root, const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(root, keyPath, 0, KEY_SET_VALUE, &key);
    if (result == ERROR_SUCCESS) {
        result = RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
    // A missing key and a missing value give the same code, so one test covers both calls.
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG DeleteSettingsKey() {
    const LONG result = RegDeleteKeyW(HKEY_CURRENT_USER, settingsKeyName);
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG WriteSettingsDword(const wchar_t* valueName, std::int32_t value) {
    return WriteDword(HKEY_CURRENT_USER, settingsKeyName, valueName, value);
}

LONG SetKeyWritable(HKEY root, const wchar_t* keyPath, bool writable) {
    HKEY key = nullptr;
    // Asks for no right to set values, so a key this function made read-only can still be opened
    // to make it writable again.
    LONG result = RegCreateKeyExW(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | WRITE_DAC, nullptr,
                                  &key, nullptr);
    if (result != ERROR_SUCCESS) return result;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSW entry{};
    // WRITE_DAC stays granted in the read-only case; the open above needs it on the next call.
    entry.grfAccessPermissions = writable ? KEY_ALL_ACCESS : (KEY_READ | WRITE_DAC | READ_CONTROL);
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    SetEntriesInAclW(1, &entry, nullptr, &acl);
    // The protected flag keeps the parent key's inheritable entries out, which could otherwise
    // grant writing again.
    result = SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(key);
    return result;
}

}  // namespace testsupport
