// The settings' rows: one for each field of the record, names the registry and every command
// line can hold, the code page 1250 bytes of each value name, and what a stored number means.
#include <gtest/gtest.h>
#include <iconv.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>

#include "config/setting_rows.h"
#include "sim/settings.h"

namespace {

using config::SettingRow;
using config::settingRows;

// The name's bytes in code page 1250, as a build that spoke the ANSI API had them.
std::string Cp1250(const wchar_t* name) {
    iconv_t convert = iconv_open("CP1250", "WCHAR_T");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "no code page 1250 in iconv";
    std::string out(64, '\0');
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(name));
    std::size_t inLeft = std::wcslen(name) * sizeof(wchar_t);
    char* to = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(convert, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Utf8(const wchar_t* name) {
    std::string out;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        const unsigned u = static_cast<unsigned>(*c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

TEST(SettingRows, OneRowForEachFieldOfTheRecord) {
    sim::Settings marked{};
    for (const SettingRow& row : settingRows) {
        SCOPED_TRACE(Utf8(row.valueName));
        EXPECT_EQ(marked.*row.field, 0) << "a second row for the field";
        marked.*row.field += 1;
    }
    // Every field of the record, each one a 32-bit number, has its row.
    const std::int32_t* numbers = reinterpret_cast<const std::int32_t*>(&marked);
    static_assert(sizeof(sim::Settings) == config::settingCount * sizeof(std::int32_t));
    for (int i = 0; i < config::settingCount; ++i) EXPECT_EQ(numbers[i], 1) << "field " << i << " has no row";
}

TEST(SettingRows, TheDefaultsAreTheRecordsAndReadAsThemselves) {
    for (const SettingRow& row : settingRows) {
        SCOPED_TRACE(Utf8(row.valueName));
        EXPECT_EQ(row.defaultValue, sim::defaultSettings.*row.field);
        EXPECT_LE(row.low, row.high);
        EXPECT_EQ(config::ReadStored(row, row.defaultValue), row.defaultValue) << "the default lies outside the range";
    }
}

// The Unicode names the store writes, each with its code page 1250 bytes: what the store looks
// for when a name is missing, spelled by the test code unit by code unit.
TEST(SettingRows, ValueNamesAndTheirAnsiBytes) {
    struct Case {
        std::int32_t sim::Settings::*field;
        const wchar_t* name;
        const char* ansiBytes;
    } cases[] = {
        {&sim::Settings::bubbleCount, L"Po\u010Det", "\x50\x6F\xE8\x65\x74"},
        {&sim::Settings::diameter, L"Pr\u016Fm\u011Br", "\x50\x72\xF9\x6D\xEC\x72"},
        {&sim::Settings::flashDuration, L"Z\u00E1blesky", "\x5A\xE1\x62\x6C\x65\x73\x6B\x79"},
        {&sim::Settings::monitorMode, L"Monitory", "Monitory"},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(config::settingCount));
    for (int i = 0; i < config::settingCount; ++i) {
        const SettingRow& row = settingRows[i];
        SCOPED_TRACE(Utf8(cases[i].name));
        EXPECT_EQ(row.field, cases[i].field) << "the store loads and saves in this order";
        EXPECT_EQ(std::wstring(row.valueName), std::wstring(cases[i].name));
        EXPECT_EQ(std::string(row.ansiValueName), std::string(cases[i].ansiBytes));
    }
}

// Whatever the name of a new setting, its ANSI bytes are its name in code page 1250, and the
// store's room for a name read in another code page holds it.
TEST(SettingRows, EachAnsiNameIsTheNameInCodePage1250) {
    constexpr std::size_t storeNameRoom = 32;
    for (const SettingRow& row : settingRows) {
        SCOPED_TRACE(Utf8(row.valueName));
        EXPECT_EQ(std::string(row.ansiValueName), Cp1250(row.valueName));
        EXPECT_LT(std::strlen(row.ansiValueName), storeNameRoom);
    }
}

TEST(SettingRows, ControlsAndCommandLineNamesAreDistinct) {
    std::set<int> controls;
    std::set<std::string> options;
    for (const SettingRow& row : settingRows) {
        SCOPED_TRACE(Utf8(row.valueName));
        EXPECT_TRUE(controls.insert(row.dialogControl).second) << "two settings in one control";
        EXPECT_NE(row.writeFailedText, nullptr);
        if (row.choiceNames != nullptr) {
            // A list has an item for each number of its range.
            for (std::int32_t item = 0; item <= row.high - row.low; ++item) {
                EXPECT_NE(row.choiceNames[item], nullptr) << item;
            }
        }
        if (row.optionName == nullptr) continue;
        EXPECT_TRUE(options.insert(row.optionName).second) << "two settings with one command-line name";
        EXPECT_NE(row.optionName[0], '-') << "names are kept without their dashes";
        EXPECT_NE(row.optionHelp, nullptr);
        EXPECT_NE(row.defaultNote, nullptr);
        EXPECT_EQ(config::SettingByOption(row.optionName), &row);
    }
    EXPECT_EQ(config::SettingByOption("monitors"), nullptr);
    EXPECT_EQ(config::SettingByOption("flash"), nullptr) << "older names are each tool's own";
    EXPECT_EQ(config::SettingByOption(""), nullptr);
}

// The command-line names every tool takes: the same for the same setting everywhere.
TEST(SettingRows, TheCommandLineNames) {
    struct Case {
        std::int32_t sim::Settings::*field;
        const char* option;  // null: on no command line
    } cases[] = {
        {&sim::Settings::bubbleCount, "count"},
        {&sim::Settings::diameter, "diameter"},
        {&sim::Settings::flashDuration, "flashes"},
        {&sim::Settings::monitorMode, nullptr},
    };
    for (const Case& c : cases) {
        for (const SettingRow& row : settingRows) {
            if (row.field != c.field) continue;
            SCOPED_TRACE(Utf8(row.valueName));
            EXPECT_EQ(row.optionName == nullptr, c.option == nullptr);
            if (c.option != nullptr && row.optionName != nullptr) {
                EXPECT_STREQ(row.optionName, c.option);
            }
        }
    }
}

const SettingRow& RowOf(std::int32_t sim::Settings::*field) {
    for (const SettingRow& row : settingRows) {
        if (row.field == field) return row;
    }
    ADD_FAILURE() << "no row";
    return settingRows[0];
}

// What a stored number means: the count, the diameter and the flash take any number, the
// monitor mode one of the four modes, any other as the first.
TEST(SettingRows, WhatAStoredNumberMeans) {
    struct Case {
        const char* name;
        std::int32_t sim::Settings::*field;
        std::int32_t stored;
        std::int32_t read;
    } cases[] = {
        {"count 40", &sim::Settings::bubbleCount, 40, 40},
        {"count -3", &sim::Settings::bubbleCount, -3, -3},
        {"count at the bottom", &sim::Settings::bubbleCount, INT_MIN, INT_MIN},
        {"diameter 0", &sim::Settings::diameter, 0, 0},
        {"diameter at the top", &sim::Settings::diameter, INT_MAX, INT_MAX},
        {"flash -1", &sim::Settings::flashDuration, -1, -1},
        {"mode 0", &sim::Settings::monitorMode, 0, 0},
        {"mode 3", &sim::Settings::monitorMode, 3, 3},
        {"mode 4 is the first", &sim::Settings::monitorMode, 4, 0},
        {"mode -1 is the first", &sim::Settings::monitorMode, -1, 0},
        {"mode at the bottom is the first", &sim::Settings::monitorMode, INT_MIN, 0},
        {"mode at the top is the first", &sim::Settings::monitorMode, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config::ReadStored(RowOf(c.field), c.stored), c.read);
    }
}

// The preview takes the count and the flash; it keeps its own diameter and its one picture.
TEST(SettingRows, ThePreviewTakesOnlyWhatItReads) {
    constexpr std::int32_t sentinel = static_cast<std::int32_t>(0xDEADBEEF);
    const sim::Settings stored{7, 21, 3, 2};
    struct Case {
        const char* name;
        bool preview;
        sim::Settings expected;
    } cases[] = {
        {"full screen takes every one", false, {7, 21, 3, 2}},
        {"the preview takes the count and the flash", true, {7, sentinel, 3, sentinel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Settings world{sentinel, sentinel, sentinel, sentinel};
        config::TakeStoredSettings(world, stored, c.preview);
        EXPECT_EQ(world.bubbleCount, c.expected.bubbleCount);
        EXPECT_EQ(world.diameter, c.expected.diameter);
        EXPECT_EQ(world.flashDuration, c.expected.flashDuration);
        EXPECT_EQ(world.monitorMode, c.expected.monitorMode);
    }
}

}  // namespace
