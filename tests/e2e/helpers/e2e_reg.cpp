// e2e-reg: sets, lists and removes the saver's registry values from outside, with the ANSI API.
//   e2e-reg delete                      removes HKCU\ScreenSaver.Plovatky with all its values
//   e2e-reg dump                        one line per value: name type size data-hex [number]
//   e2e-reg dword NAME VALUE            NAME is count, diameter, flash, monitors or a literal name
//   e2e-reg string NAME TEXT            REG_SZ with its terminator
//   e2e-reg binary NAME HEX             REG_BINARY of the given bytes (any length, also 0)
//   e2e-reg lock | unlock               makes the key unavailable for writing, and back
// Several commands may follow each other on one line; the exit code is 0 when all worked.
#include "helper_common.h"
#include "registry_writer.h"

namespace {

bool SetValue(const char* alias, DWORD type, const void* data, DWORD size) {
    const LONG result = testsupport::WriteValue(HKEY_CURRENT_USER, e2e::settingsKeyName, e2e::ValueName(alias), type,
                                                data, size);
    if (result != ERROR_SUCCESS) std::printf("error set %s %ld\n", alias, result);
    return result == ERROR_SUCCESS;
}

bool Dump() {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, e2e::settingsKeyName, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) {
        std::printf("nokey %ld\n", result);
        return true;
    }
    std::printf("key\n");
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        BYTE data[65536];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        const char* alias = e2e::ValueAlias(name);
        std::string shown = alias ? alias : "hex:" + e2e::Hex(name, nameSize);
        std::printf("value %s %s %lu %s", shown.c_str(), e2e::RegistryTypeName(type), dataSize, e2e::Hex(data, dataSize).c_str());
        if (type == REG_DWORD && dataSize == 4) {
            LONG number;
            std::memcpy(&number, data, 4);
            std::printf(" %ld", number);
        }
        std::printf("\n");
    }
    RegCloseKey(key);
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
    const LONG probeResult = RegCreateKeyExA(HKEY_CURRENT_USER, e2e::settingsKeyName, 0, nullptr,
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
            ok &= SetValue(argv[i + 1], REG_SZ, argv[i + 2], static_cast<DWORD>(std::strlen(argv[i + 2]) + 1));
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
