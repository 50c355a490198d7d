// The tests' own registry writes.
#include "registry_writer.h"

#include <aclapi.h>

#include <cstring>

#include "registry_names.h"

namespace testsupport {

LONG WriteValue(HKEY root, const char* keyPath, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                                  nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return result;
}

LONG WriteDword(HKEY root, const char* keyPath, const char* name, std::int32_t value) {
    const DWORD data = static_cast<DWORD>(value);
    return WriteValue(root, keyPath, name, REG_DWORD, &data, sizeof data);
}

LONG WriteString(HKEY root, const char* keyPath, const char* name, const char* text) {
    return WriteValue(root, keyPath, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

LONG DeleteValue(HKEY root, const char* keyPath, const char* name) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, keyPath, 0, KEY_SET_VALUE, &key);
    if (result == ERROR_SUCCESS) {
        result = RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG DeleteSettingsKey() {
    const LONG result = RegDeleteKeyA(HKEY_CURRENT_USER, settingsKeyName);
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG WriteSettingsDword(const char* valueName, std::int32_t value) {
    return WriteDword(HKEY_CURRENT_USER, settingsKeyName, valueName, value);
}

LONG SetKeyWritable(HKEY root, const char* keyPath, bool writable) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | WRITE_DAC, nullptr,
                                  &key, nullptr);
    if (result != ERROR_SUCCESS) return result;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSA entry{};
    entry.grfAccessPermissions = writable ? KEY_ALL_ACCESS : (KEY_READ | WRITE_DAC | READ_CONTROL);
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL acl = nullptr;
    SetEntriesInAclA(1, &entry, nullptr, &acl);
    result = SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(key);
    return result;
}

}  // namespace testsupport
