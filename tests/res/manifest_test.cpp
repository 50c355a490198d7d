// The application manifest in the program file: the bytes of res/plovatky.manifest, and what
// the system's own reader makes of them (the activation context it builds from the program
// file): the Windows versions, the DPI awareness, Common Controls 6 and the run level.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "res_test_support.h"

#ifndef PLOVATKY_PROGRAM_FILE
#error "PLOVATKY_PROGRAM_FILE must name the built program file"
#endif
#ifndef PLOVATKY_MANIFEST_FILE
#error "PLOVATKY_MANIFEST_FILE must name res/plovatky.manifest"
#endif

namespace restest {
namespace {

// Checks the manifest as stored bytes, as settings read back by the system, and by its effect on
// the running process. The tests of the system's reading each build their own ProgramContext and
// assert that its handle is valid before asking it anything. Setting returns one value as text,
// while Query returns a binary block whose size is checked before a structure is read from it. A
// failed request gives "(none)" or an empty block, so it ends as a failed comparison and not as a
// read of missing data.
constexpr wchar_t windowsSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t windowsSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

std::wstring Widen(const char* text) {
    std::wstring wide;
    // Each byte becomes the wide character of the same value, which is right for ASCII paths.
    // Without the cast, a byte such as 0xE9 would be sign-extended to 0xFFE9 where char is signed.
    for (const char* c = text; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::string FileBytes(const char* path) {
    std::string bytes;
    // Binary mode keeps line ends as they are, which the byte-for-byte comparison needs. A file
    // that can't be opened gives an empty string, and the caller has to check for that.
    if (FILE* f = std::fopen(path, "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The activation context the system makes from the program file's manifest resource.
struct ProgramContext {
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not null, so that is the value the
    // tests and the destructor compare with.
    HANDLE handle = INVALID_HANDLE_VALUE;
    ProgramContext() {
        const std::wstring source = Widen(PLOVATKY_PROGRAM_FILE);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        // lpResourceName is only taken into account when this flag is set. The context is created
        // but never activated, so the test's own thread keeps the one it has.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = source.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(IDR_MANIFEST);
        handle = CreateActCtxW(&request);
    }
    ~ProgramContext() {
        if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
    }
    std::wstring Setting(const wchar_t* nameSpace, const wchar_t* name) const {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        // The handle is passed explicitly, so the answer comes from the program file and not from
        // the running test. A missing setting, or one too long for 128 characters, comes back as
        // "(none)".
        if (!QueryActCtxSettingsW(0, handle, nameSpace, name, value, 128, &written)) return L"(none)";
        return value;
    }
    std::vector<BYTE> Query(ULONG infoClass, const void* index = nullptr) const {
        SIZE_T needed = 0;
        // The first call has no buffer and serves only to learn the size; the second fills a
        // buffer of that size. The const_cast is there because the parameter is not const,
        // although the index is only read.
        QueryActCtxW(0, handle, const_cast<void*>(index), infoClass, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed);
        if (needed == 0 || !QueryActCtxW(0, handle, const_cast<void*>(index), infoClass, buffer.data(), needed, &needed)) {
            buffer.clear();
        }
        // Some blocks hold pointers into themselves, such as the identity string of an assembly.
        // They stay valid when the vector is returned, since its storage moves along, but not in a
        // copy once the original is gone.
        return buffer;
    }
};

TEST(Manifest, TheResourceIsTheManifestFile) {
    const auto bytes = ResourceBytes(RT_MANIFEST, IDR_MANIFEST, neutral);
    const std::string file = FileBytes(PLOVATKY_MANIFEST_FILE);
    ASSERT_FALSE(file.empty()) << PLOVATKY_MANIFEST_FILE;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file);
    // Searching backwards from position 0 can only match at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << "an XML declaration first";
}

TEST(Manifest, TheSystemReadsTheProgramsDpiAwareness) {
    const ProgramContext context;
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE) << "the system does not take the manifest: " << GetLastError();
    struct Case {
        const char* name;
        const wchar_t* nameSpace;
        const wchar_t* setting;
        const wchar_t* value;
    } cases[] = {
        {"per monitor up to Windows 10 1511", windowsSettings2005, L"dpiAware", L"true/pm"},
        {"per monitor, version 2 first, from Windows 10 1607", windowsSettings2016, L"dpiAwareness",
         L"PerMonitorV2, PerMonitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is compared, so the order of the list and the space after its comma
        // count.
        EXPECT_EQ(context.Setting(c.nameSpace, c.setting), c.value);
    }
}

TEST(Manifest, TheSystemReadsTheSupportedWindowsVersions) {
    const ProgramContext context;
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE);
    const auto buffer = context.Query(CompatibilityInformationInActivationContext);
    ASSERT_GE(buffer.size(), sizeof(DWORD));
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    struct Version {
        const char* name;
        GUID id;
    } versions[] = {
        {"Vista", {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
        {"7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
        {"8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
        {"8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
        {"10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
    };
    // The loop below uses the same index for both lists. This check keeps it inside the table, and
    // the table must follow the order in which the system reports the versions.
    ASSERT_EQ(count, std::size(versions));
    // Elements of the first form are an id and a type; since Windows 10 each also holds the
    // highest version tested (8 bytes, aligned to 8), and the reader answers in its own form.
    const size_t shortForm = sizeof(GUID) + sizeof(DWORD);
    // The long element is 16 + 8 + 8 = 32 bytes and the short one 16 + 4 = 20.
    const size_t longForm = sizeof(GUID) + 2 * sizeof(DWORD) + sizeof(ULONGLONG);
    // The total size tells the forms apart. Five versions take 8 + 5 * 32 = 168 bytes in the long
    // form, where the count is padded to 8, and 4 + 5 * 20 = 104 in the short one.
    const bool isLong = buffer.size() == 2 * sizeof(DWORD) + count * longForm;
    ASSERT_TRUE(isLong || buffer.size() == sizeof(DWORD) + count * shortForm) << buffer.size() << " bytes";
    const size_t first = isLong ? 2 * sizeof(DWORD) : sizeof(DWORD);
    const size_t stride = isLong ? longForm : shortForm;
    for (DWORD i = 0; i < count; ++i) {
        SCOPED_TRACE(versions[i].name);
        GUID id;
        DWORD type = 0;
        // In the long form, element 1 starts at 8 + 32 = 40 and its type at 56. Copying the bytes
        // out avoids any demand on their alignment.
        std::memcpy(&id, buffer.data() + first + i * stride, sizeof id);
        std::memcpy(&type, buffer.data() + first + i * stride + sizeof id, sizeof type);
        EXPECT_EQ(type, static_cast<DWORD>(ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS));
        EXPECT_TRUE(IsEqualGUID(id, versions[i].id));
    }
}

TEST(Manifest, TheProgramRunsAsItsInvoker) {
    const ProgramContext context;
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE);
    const auto buffer = context.Query(RunlevelInformationInActivationContext);
    // An empty buffer from a failed query stops here, before the cast below reads from it.
    ASSERT_EQ(buffer.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto& info = *reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(buffer.data());
    EXPECT_EQ(info.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(info.UiAccess, 0u);
}

// The second assembly of the context (the first is the program's own) is the one the
// dependency names, as the system found it installed.
TEST(Manifest, TheProgramDependsOnCommonControls6) {
    const ProgramContext context;
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE);
    const auto details = context.Query(ActivationContextDetailedInformation);
    ASSERT_GE(details.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
    const auto& detail = *reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data());
    ASSERT_EQ(detail.ulAssemblyCount, 2u) << "the program and Common Controls";
    // Assemblies are counted from 1, so 2 is the last valid index once the count above is known to
    // be 2.
    const DWORD index = 2;
    const auto assembly = context.Query(AssemblyDetailedInformationInActivationContext, &index);
    ASSERT_GE(assembly.size(), sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION));
    const auto& info = *reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data());
    ASSERT_NE(info.lpAssemblyEncodedAssemblyIdentity, nullptr);
    // The text is lowered first, so the strings searched for must be in lower case. The `assembly`
    // buffer has to live until here because the identity pointer leads into it.
    const std::wstring identity = Lower(info.lpAssemblyEncodedAssemblyIdentity);
    EXPECT_NE(identity.find(L"microsoft.windows.common-controls"), std::wstring::npos);
    EXPECT_NE(identity.find(L"6595b64144ccf1df"), std::wstring::npos) << "the public key token";
    // The build number is left open, since the installed assembly may be newer than the one asked
    // for. The opening quote keeps a version such as 16.0 from matching.
    EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos) << "version 6";
}

// The test program carries the same manifest; the system has made this process aware of
// every monitor's DPI.
TEST(Manifest, TheProcessIsPerMonitorAware) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Looking both functions up at run time lets the test program start even where user32 lacks
    // them; the assert below then fails instead.
    const auto getContext = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(getContext && getAwareness);
    // Both per-monitor contexts, version 1 and version 2, map to this one value, so the check does
    // not tell which of them is in force.
    EXPECT_EQ(getAwareness(getContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace restest
