// e2e-regkey: reads and writes any registry key with the ANSI API, for the installer's tests
// (Programs and Features, the user's choice of screen saver). KEY is HKCU\... or HKLM\...
//   e2e-regkey dump KEY               "nokey ERROR", or "key" and one line per value:
//                                     value NAME-HEX TYPE SIZE DATA-HEX
//   e2e-regkey subkeys KEY            one line per subkey: subkey NAME-HEX
//   e2e-regkey string KEY NAME TEXT   sets a REG_SZ value (creating the key)
//   e2e-regkey unset KEY NAME         removes a value (a missing one counts as done)
//   e2e-regkey lock KEY               lets everyone read the key but nobody write to it
//   e2e-regkey multi KEY NAME HEX     sets a REG_MULTI_SZ value: HEX is the items joined by '|'
//                                     (an empty item between two bars), in code page 1250
// Several commands may follow each other; the exit code is 0 when all worked.
#include "helper_common.h"
#include "registry_dump.h"
#include "registry_writer.h"

namespace {

bool SplitKey(const std::string& text, HKEY* root, std::string* path) {
    const size_t slash = text.find('\\');
    const std::string head = text.substr(0, slash);
    *path = slash == std::string::npos ? "" : text.substr(slash + 1);
    if (head == "HKCU") *root = HKEY_CURRENT_USER;
    else if (head == "HKLM") *root = HKEY_LOCAL_MACHINE;
    else return false;
    return true;
}

bool Dump(HKEY root, const std::string& path) {
    e2e::DumpValues(root, path.c_str(), [](const char* name, DWORD length) { return e2e::Hex(name, length); }, false);
    return true;
}

bool Subkeys(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) {
        std::printf("nokey %ld\n", result);
        return true;
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::printf("subkey %s\n", e2e::Hex(name, nameSize).c_str());
    }
    RegCloseKey(key);
    return true;
}

bool SetString(HKEY root, const std::string& path, const char* name, const char* text) {
    const LONG result = testsupport::WriteString(root, e2e::Wide(path.c_str()).c_str(), e2e::Wide(name).c_str(),
                                                 e2e::Wide(text).c_str());
    std::printf("string %ld\n", result);
    return result == ERROR_SUCCESS;
}

bool Unset(HKEY root, const std::string& path, const char* name) {
    const LONG result = testsupport::DeleteValue(root, e2e::Wide(path.c_str()).c_str(), e2e::Wide(name).c_str());
    std::printf("unset %ld\n", result);
    return result == ERROR_SUCCESS;
}

bool SetMulti(HKEY root, const std::string& path, const char* name, const std::string& joined) {
    std::string data;
    size_t begin = 0;
    for (;;) {
        const size_t bar = joined.find('|', begin);
        data += joined.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
        data += '\0';
        if (bar == std::string::npos) break;
        begin = bar + 1;
    }
    data += '\0';
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) {
        result = RegSetValueExA(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                                static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    std::printf("multi %ld\n", result);
    return result == ERROR_SUCCESS;
}

bool Lock(HKEY root, const std::string& path) {
    const LONG result = testsupport::SetKeyWritable(root, e2e::Wide(path.c_str()).c_str(), false);
    std::printf("lock %ld\n", result);
    return result == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        const int left = argc - i - 1;
        HKEY root = nullptr;
        std::string path;
        if (left < 1 || !SplitKey(argv[i + 1], &root, &path)) {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
        if (command == "dump") {
            ok &= Dump(root, path);
            i += 1;
        } else if (command == "subkeys") {
            ok &= Subkeys(root, path);
            i += 1;
        } else if (command == "lock") {
            ok &= Lock(root, path);
            i += 1;
        } else if (command == "string" && left >= 3) {
            ok &= SetString(root, path, argv[i + 2], argv[i + 3]);
            i += 3;
        } else if (command == "multi" && left >= 3) {
            ok &= SetMulti(root, path, argv[i + 2], e2e::FromHex(argv[i + 3]));
            i += 3;
        } else if (command == "unset" && left >= 2) {
            ok &= Unset(root, path, argv[i + 2]);
            i += 2;
        } else {
            std::printf("usage error at %s\n", argv[i]);
            return 2;
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
