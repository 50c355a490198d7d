// The program file's version, read back from plovatky.scr through the version API as Explorer's
// properties page reads it: the numbers and texts must be those of the file VERSION.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace restest {
namespace {

// PLOVATKY_PROGRAM_FILE and PLOVATKY_VERSION_FILE are host paths, seen under Wine on drive Z:.
std::wstring WindowsPath(const char* hostPath) {
    std::wstring path = L"Z:";
    // The cast through unsigned char keeps a byte above 0x7F from being sign-extended: 0xC3
    // becomes 0x00C3, not 0xFFC3. A host path /a/b comes out as Z:\a\b.
    for (const char* c = hostPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

// The one line of the file VERSION, as the build reads it.
std::string VersionLine() {
    FILE* file = _wfopen(WindowsPath(PLOVATKY_VERSION_FILE).c_str(), L"rb");
    if (!file) return {};
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // Binary mode leaves a carriage return in the line, so both line-end characters are stripped:
    // "1.2.3\r\n" gives "1.2.3". A file that is missing or empty gives an empty string, which
    // SetUp rejects.
    std::string text = read ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Widens byte by byte, which is right only for ASCII text such as a version number.
std::wstring Widened(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

class VersionResource : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can count on a filled
    // version and data.
    void SetUp() override {
        version = VersionLine();
        ASSERT_FALSE(version.empty()) << "VERSION could not be read";
        const std::wstring program = WindowsPath(PLOVATKY_PROGRAM_FILE);
        DWORD ignored = 0xDEADBEEF;
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        data.assign(size, 0);
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    }

    // The value at the path, as text; false when it is missing.
    bool Text(const std::wstring& path, std::wstring* text) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || value == nullptr) return false;
        // The length may count the terminator, so the text ends at the first zero or at length,
        // whichever comes first: "plovatky.scr" reported as 13 characters yields 12.
        const auto* chars = static_cast<const wchar_t*>(value);
        *text = std::wstring(chars, length > 0 ? wcsnlen(chars, length) : 0);
        return true;
    }

    std::string version;
    // Holds the whole version block. VerQueryValueW hands out pointers into it, so it must not be
    // resized while a test uses them.
    std::vector<BYTE> data;
};

TEST_F(VersionResource, FixedNumbersAreThoseOfVersion) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    unsigned major = 0, minor = 0, patch = 0;
    // All three numbers must be read, or the comparisons below would run against leftover zeros.
    ASSERT_EQ(std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &patch), 3) << version;
    const struct {
        const char* name;
        DWORD ms, ls;
    } numbers[] = {{"file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                   {"product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.name);
        // Each DWORD packs two numbers, the high word first: 1.2.3 is stored as 0x00010002 and
        // 0x00030000, with the fourth number fixed at 0.
        EXPECT_EQ(HIWORD(n.ms), major);
        EXPECT_EQ(LOWORD(n.ms), minor);
        EXPECT_EQ(HIWORD(n.ls), patch);
        EXPECT_EQ(LOWORD(n.ls), 0u);
    }
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // Only the bits set in the mask carry meaning, so the others are left out of the check.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a release is neither a debug nor a pre-release build";
}

TEST_F(VersionResource, OneTranslationCzechInUtf16) {
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length));
    // One language and code page pair takes 4 bytes; a second translation would make it 8.
    ASSERT_EQ(length, 2 * sizeof(WORD));
    // 0x0405 is Czech (1029) and 1200 is UTF-16, 0x04B0 in hexadecimal. Together they form the key
    // 040504B0 under which the next test looks up its texts.
    EXPECT_EQ(pairs[0], 0x0405);
    EXPECT_EQ(pairs[1], 1200);
}

TEST_F(VersionResource, CzechTextsNameTheProductAndItsVersion) {
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {
        {L"FileVersion", Widened(version)},
        {L"ProductVersion", Widened(version)},
        {L"FileDescription", L"Spořič obrazovky Plovatky"},
        {L"ProductName", L"Plovatky"},
        // The installer shows the same name as its publisher in Programs and Features.
        {L"CompanyName", L"Autoři spořiče Plovatky"},
        {L"LegalCopyright", L"© Autoři spořiče Plovatky"},
        {L"OriginalFilename", L"plovatky.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "StringFileInfo value " << std::string(c.name, c.name + wcslen(c.name)));
        // Matches none of the expected texts, so a lookup that succeeded without writing its
        // result would still fail the comparison.
        std::wstring text = L"\x2620 sentinel";
        // A missing value ends the test here, while a differing text is only recorded and the
        // remaining values are still checked.
        ASSERT_TRUE(Text(std::wstring(L"\\StringFileInfo\\040504B0\\") + c.name, &text));
        EXPECT_TRUE(text == c.expected) << "the text differs";
    }
}

}  // namespace
}  // namespace restest
