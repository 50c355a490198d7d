// The program file's resource directory: exactly the eight resources, each in Czech (1029) but
// the language-neutral manifest, each of the size its format gives, and nothing else of the
// kinds a program might carry.
#include <windows.h>

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "res_test_support.h"

namespace restest {
namespace {

struct Entry {
    const char* name;
    LPCSTR type;
    int number;
    DWORD bytes;
    WORD language = czech;
};

const Entry eightResources[] = {
    // Its size is that of res/plovatky.manifest, checked by the manifest tests.
    {"manifest", RT_MANIFEST, IDR_MANIFEST, 0, neutral},
    {"glint bitmap", RT_BITMAP, IDB_GLINT, 200},
    {"info picture", RT_BITMAP, IDB_INFO, 5360},
    {"icon image", RT_ICON, IDI_PLOVATKY_IMAGE, 296},
    {"icon group", RT_GROUP_ICON, IDI_PLOVATKY, 20},
    // 500 bytes for the three fields, their labels and the buttons, then 52 for the monitor
    // list's label and 26 for the list.
    {"settings dialog", RT_DIALOG, IDD_SETTINGS, 578},
    // The info dialog's size depends on the wording of its credits; checked by the dialog tests.
    {"info dialog", RT_DIALOG, IDD_INFO, 0},
    // Its size depends on the version's texts; checked by the version tests.
    {"version", RT_VERSION, VS_VERSION_INFO, 0},
};

BOOL CALLBACK CollectNumber(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    // A named (not numbered) resource is recorded as -1, which no table expects.
    reinterpret_cast<std::set<int>*>(out)->insert(IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1);
    return TRUE;
}

TEST(ResourceDirectory, EachResourceExistsOnlyInItsLanguageWithItsSize) {
    for (const Entry& e : eightResources) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(testsupport::ResourceLanguages(GetModuleHandleA(nullptr), e.type, e.number),
                  std::vector<WORD>{e.language});

        const auto bytes = ResourceBytes(e.type, e.number, e.language);
        ASSERT_FALSE(bytes.empty());
        if (e.bytes) {
            EXPECT_EQ(bytes.size(), e.bytes);
        }
    }
}

TEST(ResourceDirectory, EachKindHoldsOnlyTheProgramsNumbers) {
    struct Kind {
        const char* name;
        LPCSTR type;
        std::set<int> numbers;
    };
    const Kind kinds[] = {
        {"bitmaps", RT_BITMAP, {IDB_INFO, IDB_GLINT}},
        {"icon images", RT_ICON, {IDI_PLOVATKY_IMAGE}},
        {"icon groups", RT_GROUP_ICON, {IDI_PLOVATKY}},
        {"dialogs", RT_DIALOG, {IDD_INFO, IDD_SETTINGS}},
        {"string tables", RT_STRING, {}},
        {"menus", RT_MENU, {}},
        {"accelerator tables", RT_ACCELERATOR, {}},
        {"version resources", RT_VERSION, {VS_VERSION_INFO}},
        {"manifests", RT_MANIFEST, {IDR_MANIFEST}},
        {"cursors", RT_GROUP_CURSOR, {}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::set<int> numbers;
        EnumResourceNamesA(GetModuleHandleA(nullptr), k.type, CollectNumber, reinterpret_cast<LONG_PTR>(&numbers));
        EXPECT_EQ(numbers, k.numbers);
    }
}

// Bitmap 108 and dialog 108 are two resources that share a number.
TEST(ResourceDirectory, NumberSharedByInfoPictureAndSettingsDialog) {
    const auto picture = ResourceBytes(RT_BITMAP, IDB_INFO);
    ASSERT_GE(picture.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    memcpy(&header, picture.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 142);
    EXPECT_EQ(header.biHeight, 73);

    const DialogTemplate settings = ParseDialogTemplate(ResourceBytes(RT_DIALOG, IDD_SETTINGS));
    EXPECT_EQ(settings.caption, L"Nastavení spořiče \"Plovatky\"");

    HBITMAP loaded = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_INFO));
    ASSERT_TRUE(loaded);
    BITMAP info{};
    GetObjectA(loaded, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 142);
    EXPECT_EQ(info.bmHeight, 73);
    DeleteObject(loaded);
}

}  // namespace
}  // namespace restest
