// e2e-reg: sets, lists and removes the saver's registry values from outside, with the wide API
// the saver uses.
//   e2e-reg delete                      removes HKCU\ScreenSaver.Plovatky with all its values
//   e2e-reg dump                        one line per value: name type size data-hex [number];
//                                       the name an alias, or hex:UTF-16LE-HEX for any other
//   e2e-reg dword NAME VALUE            NAME is count, diameter, flash, monitors or hex:UTF-16LE-HEX
//   e2e-reg string NAME TEXT            REG_SZ of the text (read in the system's code page), terminated
//   e2e-reg binary NAME HEX             REG_BINARY of the given bytes (any length, also 0)
//   e2e-reg lock | unlock               makes the key unavailable for writing, and back
// Several commands may follow each other on one line; the exit code is 0 when all worked.
#include "helper_common.h"
#include "registry_dump.h"
#include "registry_writer.h"

namespace {

// An alias, or a name of any UTF-16 code units given as hex:UTF-16LE-HEX.
std::wstring NameOf(const char* alias) {
    if (const wchar_t* name = e2e::ValueName(alias)) return name;
    if (std::strncmp(alias, "hex:", 4) == 0) return e2e::Utf16FromHex(alias + 4);
    return e2e::Wide(alias);
}

bool SetValue(const char* alias, DWORD type, const void* data, DWORD size) {
    const LONG result = testsupport::WriteValue(HKEY_CURRENT_USER, e2e::settingsKeyName, NameOf(alias).c_str(), type,
                                                data, size);
    if (result != ERROR_SUCCESS) std::printf("error set %s %ld\n", alias, result);
    return result == ERROR_SUCCESS;
}

// The saver's values, their names as aliases where they have one.
bool Dump() {
    e2e::DumpValues(HKEY_CURRENT_USER, e2e::settingsKeyName, [](const wchar_t* name, DWORD length) {
        const char* alias = e2e::ValueAlias(name);
        return alias ? std::string(alias) : "hex:" + e2e::Hex(name, length * sizeof(wchar_t));
    }, true);
    return true;
}

bool SetKeyAccess(bool writable) {
    const LONG result = testsupport::SetKeyWritable(HKEY_CURRENT_USER, e2e::settingsKeyName, writable);
    if (result != ERROR_SUCCESS) {
        std::printf("error setsecurity %ld\n", result);
        return false;
    }
    // Report what an opener asking for reading and writing now gets.
    HKEY probe = nullptr;
    const LONG probeResult = RegCreateKeyExW(HKEY_CURRENT_USER, e2e::settingsKeyName, 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &probe, nullptr);
    if (probeResult == ERROR_SUCCESS) RegCloseKey(probe);
    std::printf("probe %ld\n", probeResult);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "delete") {
            const LONG result = testsupport::DeleteSettingsKey();
            std::printf("delete %ld\n", result);
            ok &= result == ERROR_SUCCESS;
        } else if (command == "dump") {
            ok &= Dump();
        } else if (command == "dword" && i + 2 < argc) {
            DWORD value = static_cast<DWORD>(std::strtoll(argv[i + 2], nullptr, 0));
            ok &= SetValue(argv[i + 1], REG_DWORD, &value, 4);
            i += 2;
        } else if (command == "string" && i + 2 < argc) {
            const std::wstring text = e2e::Wide(argv[i + 2]);
            ok &= SetValue(argv[i + 1], REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
            i += 2;
        } else if (command == "binary" && i + 2 < argc) {
            std::string bytes = e2e::FromHex(argv[i + 2]);
            ok &= SetValue(argv[i + 1], REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
            i += 2;
        } else if (command == "lock" || command == "unlock") {
            ok &= SetKeyAccess(command == "unlock");
        } else {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
