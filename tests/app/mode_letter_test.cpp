// The mode letter taken from the command-line text, and the mode each text selects.
#include "app/mode_letter.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include <gtest/gtest.h>

namespace {

// Checks which letter ModeLetter takes from a command line and which start mode that letter leads
// to. ModeOf holds the selection rule, so one pass over the table compares both the letter and the
// mode for each text. The second test leaves the table aside and checks how far the function
// reads, by placing short texts right before memory that cannot be read.
enum class Mode { Settings, Preview, FullScreen };

// The selection wWinMain makes from the letter.
Mode ModeOf(wchar_t letter) {
    // The comparison is case-sensitive, so L'C' and L'P' match neither line and end as FullScreen.
    if (letter == L'c') return Mode::Settings;
    if (letter == L'p') return Mode::Preview;
    // Everything else lands here, including the blank taken from an empty text and the L'\0' left
    // by a lone slash or dash.
    return Mode::FullScreen;
}

struct ModeCase {
    const char* name;
    const wchar_t* text;
    wchar_t letter;
    Mode mode;
};

// At most one leading slash or dash is skipped, and nothing after it is: "/-c" gives L'-' and
// "//c" gives L'/', both FullScreen.
constexpr ModeCase modeCases[] = {
    {"no arguments", L"", L' ', Mode::FullScreen},
    {"bare s", L"s", L's', Mode::FullScreen},
    {"slash s", L"/s", L's', Mode::FullScreen},
    {"dash s", L"-s", L's', Mode::FullScreen},
    {"bare c", L"c", L'c', Mode::Settings},
    {"slash c", L"/c", L'c', Mode::Settings},
    {"dash c", L"-c", L'c', Mode::Settings},
    {"slash c with a handle joined", L"/c:1234", L'c', Mode::Settings},
    {"slash c with a handle after a blank", L"/c 1234", L'c', Mode::Settings},
    {"the word config", L"config", L'c', Mode::Settings},
    {"upper-case C", L"/C", L'C', Mode::FullScreen},
    {"upper-case P", L"/P", L'P', Mode::FullScreen},
    {"upper-case S", L"/S", L'S', Mode::FullScreen},
    {"lone slash", L"/", L'\0', Mode::FullScreen},
    {"lone dash", L"-", L'\0', Mode::FullScreen},
    {"two slashes", L"//c", L'/', Mode::FullScreen},
    {"slash then dash", L"/-c", L'-', Mode::FullScreen},
    {"bare p", L"p", L'p', Mode::Preview},
    {"slash p with a handle", L"/p 1234", L'p', Mode::Preview},
    {"slash p with a handle joined", L"/p:1234", L'p', Mode::Preview},
    {"dash p", L"-p", L'p', Mode::Preview},
    {"blank before c is not skipped", L" c", L' ', Mode::FullScreen},
    {"blank after the slash is not skipped", L"/ c", L' ', Mode::FullScreen},
    {"other letter", L"/x", L'x', Mode::FullScreen},
    {"digit", L"1", L'1', Mode::FullScreen},
    {"a letter beyond ASCII", L"/\u010D", L'\u010D', Mode::FullScreen},
};

TEST(ModeLetterTest, TakesOneLetterAfterOneOptionalSwitch) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.name);
        const wchar_t letter = ModeLetter(c.text);
        // Compared as numbers, so that a letter such as L'\0' appears as 0 in a failure message.
        EXPECT_EQ(static_cast<int>(letter), static_cast<int>(c.letter));
        EXPECT_EQ(ModeOf(letter), c.mode);
    }
}

// Only the first two characters may be read: the text is put at the very end of a readable
// page, right before one that faults on any access, with no terminator after the letter.
TEST(ModeLetterTest, ReadsNoFurtherThanTheLetter) {
    struct EdgeCase {
        const char* name;
        const wchar_t* units;  // placed without their terminator
        wchar_t letter;
    };
    constexpr EdgeCase edgeCases[] = {
        {"slash c", L"/c", L'c'},
        {"dash p", L"-p", L'p'},
        {"bare s", L"s", L's'},
        {"bare c", L"c", L'c'},
    };
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    // Both pages come from one allocation, which makes them adjacent: the byte after the first
    // page is the first byte of the one that is closed below.
    auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD oldProtection = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &oldProtection));
    for (const EdgeCase& c : edgeCases) {
        SCOPED_TRACE(c.name);
        const std::size_t length = std::wcslen(c.units);
        // The text ends exactly at the page border: "/c" starts two units before it and "s" one
        // unit, so for "s" even a look at the second character faults.
        auto* text = reinterpret_cast<wchar_t*>(pages + page) - length;
        // The terminator is left out of the copy; it would fall on the closed page and fault here,
        // before the function is called.
        std::memcpy(text, c.units, length * sizeof(wchar_t));
        EXPECT_EQ(ModeLetter(text), c.letter);
    }
    // MEM_RELEASE takes a size of 0 and gives back the whole allocation, the closed page with it.
    VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
