// The mode letter taken from the command-line text, and the mode each text selects.
#include "app/mode_letter.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

namespace {

enum class Mode { Settings, Preview, FullScreen };

// The selection WinMain makes from the letter.
Mode ModeOf(char letter) {
    if (letter == 'c') return Mode::Settings;
    if (letter == 'p') return Mode::Preview;
    return Mode::FullScreen;
}

struct ModeCase {
    const char* name;
    const char* text;
    char letter;
    Mode mode;
};

constexpr ModeCase modeCases[] = {
    {"no arguments", "", ' ', Mode::FullScreen},
    {"bare s", "s", 's', Mode::FullScreen},
    {"slash s", "/s", 's', Mode::FullScreen},
    {"dash s", "-s", 's', Mode::FullScreen},
    {"bare c", "c", 'c', Mode::Settings},
    {"slash c", "/c", 'c', Mode::Settings},
    {"dash c", "-c", 'c', Mode::Settings},
    {"slash c with a handle joined", "/c:1234", 'c', Mode::Settings},
    {"slash c with a handle after a blank", "/c 1234", 'c', Mode::Settings},
    {"the word config", "config", 'c', Mode::Settings},
    {"upper-case C", "/C", 'C', Mode::FullScreen},
    {"upper-case P", "/P", 'P', Mode::FullScreen},
    {"upper-case S", "/S", 'S', Mode::FullScreen},
    {"lone slash", "/", '\0', Mode::FullScreen},
    {"lone dash", "-", '\0', Mode::FullScreen},
    {"two slashes", "//c", '/', Mode::FullScreen},
    {"slash then dash", "/-c", '-', Mode::FullScreen},
    {"bare p", "p", 'p', Mode::Preview},
    {"slash p with a handle", "/p 1234", 'p', Mode::Preview},
    {"slash p with a handle joined", "/p:1234", 'p', Mode::Preview},
    {"dash p", "-p", 'p', Mode::Preview},
    {"blank before c is not skipped", " c", ' ', Mode::FullScreen},
    {"blank after the slash is not skipped", "/ c", ' ', Mode::FullScreen},
    {"other letter", "/x", 'x', Mode::FullScreen},
    {"digit", "1", '1', Mode::FullScreen},
    {"code page 1250 letter", "/č", '\xE8', Mode::FullScreen},
};

TEST(ModeLetterTest, TakesOneLetterAfterOneOptionalSwitch) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.name);
        const char letter = ModeLetter(c.text);
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(letter)),
                  static_cast<int>(static_cast<unsigned char>(c.letter)));
        EXPECT_EQ(ModeOf(letter), c.mode);
    }
}

// Only the first two characters may be read: the text is put at the very end of a readable
// page, right before one that faults on any access, with no terminator after the letter.
TEST(ModeLetterTest, ReadsNoFurtherThanTheLetter) {
    struct EdgeCase {
        const char* name;
        const char* bytes;  // placed without their terminator
        char letter;
    };
    constexpr EdgeCase edgeCases[] = {
        {"slash c", "/c", 'c'},
        {"dash p", "-p", 'p'},
        {"bare s", "s", 's'},
        {"bare c", "c", 'c'},
    };
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD oldProtection = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &oldProtection));
    for (const EdgeCase& c : edgeCases) {
        SCOPED_TRACE(c.name);
        const std::size_t length = std::strlen(c.bytes);
        char* text = pages + page - length;
        std::memcpy(text, c.bytes, length);
        EXPECT_EQ(ModeLetter(text), c.letter);
    }
    VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
