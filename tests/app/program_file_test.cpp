// The built plovatky.scr, opened as a data file: every resource the program addresses by
// number is there, in Czech (1029) and in no other language.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "resource_languages.h"

namespace {

struct ResourceCase {
    const char* name;
    const char* type;
    WORD id;
};

TEST(ProgramFileTest, CarriesEveryResourceInCzechOnly) {
    const ResourceCase cases[] = {
        {"glint bitmap", RT_BITMAP, IDB_GLINT},
        {"info picture", RT_BITMAP, IDB_INFO},
        {"icon group", RT_GROUP_ICON, IDI_PLOVATKY},
        {"icon image", RT_ICON, IDI_PLOVATKY_IMAGE},
        {"settings dialog", RT_DIALOG, IDD_SETTINGS},
        {"info dialog", RT_DIALOG, IDD_INFO},
    };
    const WORD czech = testsupport::czechLanguage;
    ASSERT_EQ(czech, 1029);
    const HMODULE program = LoadLibraryExA(PLOVATKY_PROGRAM_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << PLOVATKY_PROGRAM_FILE;
    for (const ResourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(FindResourceExA(program, c.type, MAKEINTRESOURCEA(c.id), czech), nullptr);
        EXPECT_EQ(testsupport::ResourceLanguages(program, c.type, c.id), std::vector<WORD>{czech});
    }
    FreeLibrary(program);
}

}  // namespace
