// A setting's value from a command line: the numbers a REG_DWORD can hold, signed or as its
// unsigned bits, and nothing else; taken into the setting as the store takes a stored one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "config/setting_rows.h"
#include "config/stored_number.h"

namespace {

TEST(StoredNumber, TextThatIsANumberTheRegistryCanHold) {
    constexpr std::int32_t sentinel = static_cast<std::int32_t>(0xDEADBEEF);
    struct Case {
        const char* text;
        bool ok;
        std::int32_t number;  // the sentinel when the text is refused
    } cases[] = {
        {"0", true, 0},
        {"32", true, 32},
        {"-3", true, -3},
        {"-2147483648", true, INT_MIN},
        {"2147483647", true, INT_MAX},
        {"2147483648", true, INT_MIN},  // the DWORD's bits, read signed
        {"4294967295", true, -1},
        {"007", true, 7},
        {"4294967296", false, sentinel},
        {"-2147483649", false, sentinel},
        {"", false, sentinel},
        {"-", false, sentinel},
        {" 5", false, sentinel},
        {"5 ", false, sentinel},
        {"+5", false, sentinel},
        {"1.5", false, sentinel},
        {"0x10", false, sentinel},
        {"12x", false, sentinel},
        {"--5", false, sentinel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t number = sentinel;
        EXPECT_EQ(config::ParseStoredNumber(c.text, number), c.ok);
        EXPECT_EQ(number, c.number);
    }
}

// A value goes into its own setting only, and through its row's rule.
TEST(StoredNumber, TextIntoTheRowsSetting) {
    for (const config::SettingRow& row : config::settingRows) {
        sim::Settings s = sim::defaultSettings;
        EXPECT_TRUE(config::TakeSettingText(row, "4294967295", s));
        sim::Settings expected = sim::defaultSettings;
        expected.*row.field = config::ReadStored(row, -1);
        EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0);
        EXPECT_FALSE(config::TakeSettingText(row, "x", s));
        EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0) << "a bad text leaves the setting";
    }
}

}  // namespace
