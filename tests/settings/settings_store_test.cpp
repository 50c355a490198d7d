// The settings store against the real registry of the test prefix: what each form loads from
// the values as they lie, what a save writes, and the exact calls and names it uses.
#include <algorithm>
#include <climits>

#include "settings/settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace settingstest {
namespace {

using StoreTest = SettingsTest;

// One registry value laid down before a load. The test also compares it with the registry
// afterwards, so the same entry is both the setup and the expectation that the load left it alone.
struct Stored {
    const wchar_t* name;
    RawValue value;
};

// One load from start to end: what lies in the registry, which form reads it, and the world's
// three settings before and after.
struct LoadCase {
    const char* name;
    std::vector<Stored> stored;  // the key is created only when this is not empty
    LoadForm form;
    // A setting that the form skips or cannot read has to come out with this value, so expected
    // repeats it there. Where a value is to be read, before differs from it, or the case could not
    // tell a read from a skip.
    Settings before;
    Settings expected;
};

// Some starting values are picked to make a wrong read visible. The 0-byte flash starts from 4
// because the default is 0, which could not tell a kept setting from no data taken as 0. The
// 2-byte count {5, 0} would show up as 5 if short data were accepted. Binary data is
// little-endian: 0x10, 0x27, 0, 0 is 0x2710, which is 10000, and four bytes of 0xFF are -1.
// L"123456" with its terminator is 14 bytes, well over the 4 that fit.
std::vector<LoadCase> LoadCases() {
    return {
        {"first run, full screen", {}, LoadForm::FullScreen, defaults, defaults},
        {"first run, preview", {}, LoadForm::Preview, {32, 10, 0}, {32, 10, 0}},
        {"first run, dialog", {}, LoadForm::Dialog, defaults, defaults},
        {"only the diameter, full screen", {{diameterName, Dword(20)}}, LoadForm::FullScreen, defaults, {32, 20, 0}},
        {"only the diameter, dialog", {{diameterName, Dword(20)}}, LoadForm::Dialog, defaults, {32, 20, 0}},
        {"only the diameter, preview keeps its own", {{diameterName, Dword(20)}}, LoadForm::Preview, {32, 10, 0},
         {32, 10, 0}},
        {"all three, full screen", {{countName, Dword(7)}, {diameterName, Dword(21)}, {flashName, Dword(3)}},
         LoadForm::FullScreen, sentinels, {7, 21, 3}},
        {"all three, dialog", {{countName, Dword(7)}, {diameterName, Dword(21)}, {flashName, Dword(3)}},
         LoadForm::Dialog, sentinels, {7, 21, 3}},
        {"all three, preview reads no diameter", {{countName, Dword(7)}, {diameterName, Dword(21)}, {flashName, Dword(3)}},
         LoadForm::Preview, sentinels, {7, sentinels.diameter, 3}},
        {"zero is a value like any other", {{countName, Dword(0)}, {diameterName, Dword(0)}, {flashName, Dword(0)}},
         LoadForm::FullScreen, defaults, {0, 0, 0}},
        {"negative and extreme values, unchecked",
         {{countName, Dword(-3)}, {diameterName, Dword(INT_MIN)}, {flashName, Dword(INT_MAX)}}, LoadForm::FullScreen,
         defaults, {-3, INT_MIN, INT_MAX}},
        {"count of 40 loads unchanged", {{countName, Dword(40)}}, LoadForm::Dialog, defaults, {40, 50, 0}},
        // Data longer than the 4-byte scratch makes the query fail: the setting stays.
        {"count as a long string", {{countName, String(L"123456")}}, LoadForm::FullScreen, defaults, defaults},
        {"count as 8 bytes of binary", {{countName, Binary({1, 0, 0, 0, 2, 0, 0, 0})}}, LoadForm::FullScreen,
         defaults, defaults},
        // Shorter than 4 bytes is no number of this program: the setting stays as it was.
        {"count as 2 bytes", {{countName, Binary({5, 0})}}, LoadForm::FullScreen, defaults, defaults},
        {"diameter as 1 byte", {{diameterName, Binary({9})}}, LoadForm::Dialog, defaults, defaults},
        {"flash as 0 bytes", {{flashName, Binary({})}}, LoadForm::FullScreen, {32, 50, 4}, {32, 50, 4}},
        // An empty string: its terminator alone, one UTF-16 unit.
        {"count as 2-byte string", {{countName, String(L"")}}, LoadForm::Preview, defaults, defaults},
        // The type is never looked at: 4 bytes are taken as they are.
        {"4 bytes of binary taken as a number", {{flashName, Binary({0x10, 0x27, 0, 0})}}, LoadForm::Preview, defaults,
         {32, 50, 10000}},
        {"4 bytes of binary, negative", {{countName, Binary({0xFF, 0xFF, 0xFF, 0xFF})}}, LoadForm::FullScreen, defaults,
         {-1, 50, 0}},
        {"a bad value leaves the others readable",
         {{countName, Dword(9)}, {diameterName, String(L"a long text")}, {flashName, Dword(6)}}, LoadForm::Dialog,
         defaults, {9, 50, 6}},
    };
}

// Runs each case from a deleted key and looks at both sides of the load: the world must hold the
// expected settings, and the registry must hold what was put there and nothing more.
TEST_F(StoreTest, LoadTakesWhatTheFormReadsAndLeavesTheRest) {
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        // Values left by the case before would be loaded here and would also upset the count of
        // value names below.
        DeleteKey();
        // With an empty list nothing is put, so the key is still absent when the load starts and
        // the KeyExists check below shows that the load itself made it.
        for (const Stored& s : c.stored) PutValue(s.name, s.value);
        SetWorldSettings(c.before);
        // The load of the previous case left its entries in calls, and the checks below are about
        // this load alone.
        boxes.clear();
        calls.clear();

        // The window is an arbitrary number. It would matter as the owner of an error box, and no
        // box is expected in these cases.
        LoadSettings(world, reinterpret_cast<HWND>(0x1234), c.form);

        EXPECT_EQ(WorldSettings(), c.expected);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(KeyExists()) << "every load creates the key";
        EXPECT_EQ(settingsKey, nullptr) << "no key stays open after a load";
        // The values as they were: a load never writes.
        for (const Stored& s : c.stored) EXPECT_EQ(GetValue(s.name), std::optional<RawValue>(s.value));
        // Together with the lookups above this shows that no value was added: every stored one is
        // still there, and the count leaves no room for another.
        EXPECT_EQ(ValueNames().size(), c.stored.size());
        // A write of the same data would pass the comparison of values above, so the recorded
        // calls are searched for a Set as well.
        for (const Call& call : calls) EXPECT_NE(call.kind, Call::Set);
    }
}

// Nothing is put or deleted here, so the test relies on the fixture to start it with the default
// settings and without stored values.
TEST_F(StoreTest, FirstRunCreatesTheEmptyKeyDirectlyUnderTheUsersRoot) {
    LoadSettings(world, nullptr, LoadForm::FullScreen);
    EXPECT_EQ(WorldSettings(), defaults);
    ASSERT_TRUE(KeyExists());
    EXPECT_TRUE(ValueNames().empty());
    HKEY software = nullptr;
    // A key of the same name under Software, the customary place for program settings, must not
    // appear. The open has to fail with "not found", since another error would not prove the key's
    // absence.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ScreenSaver.Plovatky", 0, KEY_READ, &software),
              ERROR_FILE_NOT_FOUND);
}

// The calls of each form, in order, with the arguments the registry sees.
TEST_F(StoreTest, EachFormQueriesItsValuesInOrderWithoutTypeAndWithSizeFour) {
    // The values are the names the form must query, in the order it must query them.
    struct Case {
        const char* name;
        LoadForm form;
        std::vector<std::wstring> values;
    } cases[] = {
        {"full screen", LoadForm::FullScreen, {countName, diameterName, flashName, monitorsName}},
        {"preview", LoadForm::Preview, {countName, flashName}},
        {"dialog", LoadForm::Dialog, {countName, diameterName, flashName, monitorsName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three settings and the mode are all stored, so every query can succeed. A missing
        // value would give an error where the loop below expects ERROR_SUCCESS.
        PutSettings({1, 2, 3});
        PutValue(monitorsName, Dword(1));
        calls.clear();
        LoadSettings(world, nullptr, c.form);

        // One Create comes before the queries and one Close after them: 4 + 2 = 6 calls for full
        // screen and dialog, 2 + 2 = 4 for the preview. This is an ASSERT because the loop below
        // indexes calls by this count.
        ASSERT_EQ(calls.size(), c.values.size() + 2);
        const Call& create = calls.front();
        EXPECT_EQ(create.kind, Call::Create);
        EXPECT_EQ(create.key, HKEY_CURRENT_USER);
        EXPECT_EQ(create.name, keyName);
        EXPECT_EQ(create.options, static_cast<DWORD>(REG_OPTION_NON_VOLATILE));
        EXPECT_EQ(create.access, static_cast<REGSAM>(0x2001F));
        EXPECT_EQ(create.result, ERROR_SUCCESS);
        // Holds the key handle of the latest query, so that the Close at the end can be checked to
        // release the key that was read from.
        HKEY opened = nullptr;
        for (size_t i = 0; i < c.values.size(); ++i) {
            const Call& q = calls[i + 1];
            EXPECT_EQ(q.kind, Call::Query);
            EXPECT_EQ(q.name, c.values[i]);
            EXPECT_FALSE(q.typeAsked);
            // The registry call overwrites the size with the length of the data it found, so the
            // size must be set to 4 again before each query. Left over from a 2-byte value, it
            // would be too small for the 4-byte value after it.
            EXPECT_EQ(q.sizeOnEntry, 4u);
            EXPECT_EQ(q.result, ERROR_SUCCESS);
            EXPECT_NE(q.key, nullptr);
            opened = q.key;
        }
        EXPECT_EQ(calls.back().kind, Call::Close);
        EXPECT_EQ(calls.back().key, opened);
        EXPECT_EQ(calls.back().result, ERROR_SUCCESS);
    }
}

// The load shows no sign of the failure, as the settings simply stay. This test therefore looks at
// the recorded result codes, to confirm that the length of the data, 14 and 8 bytes against room
// for 4, is what stopped the read.
TEST_F(StoreTest, TooLongDataFailsTheQueryWithMoreData) {
    PutValue(countName, String(L"123456"));
    PutValue(flashName, Binary({1, 2, 3, 4, 5, 6, 7, 8}));
    LoadSettings(world, nullptr, LoadForm::Preview);
    // Create, the queries of count and flash, Close. calls is not cleared first, so the count also
    // depends on PutValue adding no entry of its own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].result, ERROR_MORE_DATA);
    EXPECT_EQ(calls[2].result, ERROR_MORE_DATA);
    EXPECT_EQ(WorldSettings(), defaults);
}

TEST_F(StoreTest, SaveWritesAllFourAsDwordsUnderTheExactNames) {
    struct Case {
        const char* name;
        Settings settings;
        // True starts from a key that already holds other numbers, so the save has to overwrite.
        // False starts from no key, so the save has to create it.
        bool keyBefore;
    } cases[] = {
        {"usual values into a new key", {5, 20, 3}, false},
        {"zeros", {0, 0, 0}, true},
        {"negative and extremes, unchecked", {-3, INT_MIN, INT_MAX}, true},
        {"out of the labels' ranges", {99, 1000, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        // PutSettings stores three values and no monitor mode, so the mode is a new value even in
        // the cases with an existing key.
        if (c.keyBefore) PutSettings({11, 12, 13});
        SetWorldSettings(c.settings);
        calls.clear();

        SaveSettings(world, nullptr);

        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(WorldSettings(), c.settings) << "a save changes no setting";
        EXPECT_EQ(GetValue(countName), std::optional<RawValue>(Dword(c.settings.count)));
        EXPECT_EQ(GetValue(diameterName), std::optional<RawValue>(Dword(c.settings.diameter)));
        EXPECT_EQ(GetValue(flashName), std::optional<RawValue>(Dword(c.settings.flash)));
        // The test never sets a mode itself, and the world's mode is expected to be 0, the first
        // one.
        EXPECT_EQ(GetValue(monitorsName), std::optional<RawValue>(Dword(0)));
        EXPECT_EQ(ValueNames().size(), 4u);
        EXPECT_EQ(settingsKey, nullptr);
        // Create, four Sets, Close. The loop below skips the Create by reading calls[i + 1], so a
        // shorter list must stop the test here.
        ASSERT_EQ(calls.size(), 6u);
        const wchar_t* order[] = {countName, diameterName, flashName, monitorsName};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(calls[i + 1].kind, Call::Set);
            EXPECT_EQ(calls[i + 1].name, order[i]);
            EXPECT_EQ(calls[i + 1].setType, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(calls[i + 1].setSize, 4u);
        }

        // The world still holds the settings just saved, so without other numbers in it a load
        // that did nothing would pass the check below.
        SetWorldSettings(sentinels);
        LoadSettings(world, nullptr, LoadForm::FullScreen);
        EXPECT_EQ(WorldSettings(), c.settings) << "what is saved loads back";
    }
}

// The names an ANSI program reads on a Czech system: the code page 1250 bytes the saver's
// values had while it spoke the ANSI API itself, so that nothing changes for such a reader.
std::vector<std::string> AnsiValueNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty list, which the caller's comparison with four
    // names then reports.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "ScreenSaver.Plovatky", 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    // The index runs until the first call that fails, normally because no values are left. A name
    // that does not fit the 64-byte buffer would end the list early too.
    for (DWORD i = 0;; ++i) {
        char name[64];
        // Set anew in every round, because the call replaces the buffer size with the length of
        // the name. After a 5-character name, a leftover 5 would have no room for the next name of
        // that length and its terminator.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // The returned length leaves out the terminating zero, so it is exactly the length of the
        // string.
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

TEST_F(StoreTest, ValueNamesAreTheCodePage1250BytesToAnAnsiReader) {
    // The ANSI registry functions convert names through the system's active code page. Under
    // another one the accented letters would arrive as different bytes or as substitutes, and the
    // comparison below would mean nothing.
    ASSERT_EQ(GetACP(), 1250u) << "the tests must run with a Czech locale";
    SetWorldSettings({1, 2, 3});
    SaveSettings(world, nullptr);
    // Written as byte escapes, so the encoding of the source file cannot alter them. Byte E8 in
    // the first name, for instance, stands where the Unicode test below expects U+010D.
    std::vector<std::string> expected = {"\x50\x6F\xE8\x65\x74", "\x50\x72\xF9\x6D\xEC\x72",
                                         "\x5A\xE1\x62\x6C\x65\x73\x6B\x79", "\x4D\x6F\x6E\x69\x74\x6F\x72\x79"};
    std::vector<std::string> names = AnsiValueNames();
    // The order in which the registry lists values is not part of the check, so both lists are
    // sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The program's own constants are the names the tests use.
    EXPECT_EQ(std::wstring(ProgramValueName(&sim::Settings::bubbleCount)), std::wstring(countName));
    // Each name is looked up through the settings member it belongs to. Two names swapped between
    // members would leave the sorted list above unchanged, but would fail here.
    EXPECT_EQ(std::wstring(ProgramValueName(&sim::Settings::diameter)), std::wstring(diameterName));
    EXPECT_EQ(std::wstring(ProgramValueName(&sim::Settings::flashDuration)), std::wstring(flashName));
    EXPECT_EQ(std::wstring(ProgramValueName(&sim::Settings::monitorMode)), std::wstring(monitorsName));
    EXPECT_EQ(std::wstring(settingsSubkeyName), L"ScreenSaver.Plovatky");
}

// What a user sees in the registry editor.
TEST_F(StoreTest, ValueNamesReadAsCzechUnicode) {
    SetWorldSettings({1, 2, 3});
    SaveSettings(world, nullptr);
    std::vector<std::wstring> names = ValueNames();
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected = {L"Po\u010Det", L"Pr\u016Fm\u011Br", L"Z\u00E1blesky", L"Monitory"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// The monitor mode as each form loads it: read by the full-screen saver and the dialog, never by
// the preview (one world whatever the mode); a stored value outside the modes reads as the first
// mode and stays stored as it is; a value missing or unreadable leaves the mode as it was.
TEST_F(StoreTest, MonitorModeLoadsInTheFullScreenAndDialogFormsOnly) {
    // An empty stored means that the mode's value is absent, while the other three settings are
    // always present. Where a mode is to be read, before differs from expected; where it is to be
    // left alone, the two are equal.
    struct Case {
        const char* name;
        std::optional<RawValue> stored;
        LoadForm form;
        std::int32_t before;
        std::int32_t expected;
    } cases[] = {
        {"0, full screen", Dword(0), LoadForm::FullScreen, sentinelMode, 0},
        {"1, full screen", Dword(1), LoadForm::FullScreen, sentinelMode, 1},
        {"2, full screen", Dword(2), LoadForm::FullScreen, sentinelMode, 2},
        {"3, full screen", Dword(3), LoadForm::FullScreen, sentinelMode, 3},
        {"0, dialog", Dword(0), LoadForm::Dialog, 3, 0},
        {"1, dialog", Dword(1), LoadForm::Dialog, sentinelMode, 1},
        {"2, dialog", Dword(2), LoadForm::Dialog, sentinelMode, 2},
        {"3, dialog", Dword(3), LoadForm::Dialog, sentinelMode, 3},
        {"-1 reads as 0, full screen", Dword(-1), LoadForm::FullScreen, 2, 0},
        {"4 reads as 0, full screen", Dword(4), LoadForm::FullScreen, 2, 0},
        {"7 reads as 0, dialog", Dword(7), LoadForm::Dialog, 3, 0},
        {"0x80000000 reads as 0, dialog", Dword(static_cast<std::int32_t>(0x80000000u)), LoadForm::Dialog, 1, 0},
        {"4 bytes of binary taken as a mode", Binary({2, 0, 0, 0}), LoadForm::FullScreen, 0, 2},
        {"preview reads no mode", Dword(2), LoadForm::Preview, sentinelMode, sentinelMode},
        {"preview reads no mode, not even one out of range", Dword(7), LoadForm::Preview, 3, 3},
        {"missing, full screen", std::nullopt, LoadForm::FullScreen, 2, 2},
        {"missing, dialog", std::nullopt, LoadForm::Dialog, 3, 3},
        {"missing, the mode untouched whatever it holds", std::nullopt, LoadForm::Dialog, sentinelMode, sentinelMode},
        {"2 bytes are no mode", Binary({1, 0}), LoadForm::FullScreen, 3, 3},
        {"2 bytes are no mode, the mode untouched", Binary({1, 0}), LoadForm::Dialog, sentinelMode, sentinelMode},
        {"a long string is no mode", String(L"123456"), LoadForm::Dialog, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        PutSettings({7, 21, 3});
        if (c.stored) PutValue(monitorsName, *c.stored);
        SetWorldSettings(sentinels);
        // Set after the sentinels and separately from them, because the test's Settings carries
        // only count, diameter and flash.
        world.settings.monitorMode = c.before;
        boxes.clear();
        calls.clear();

        LoadSettings(world, nullptr, c.form);

        EXPECT_EQ(world.settings.monitorMode, c.expected);
        // For 7 the world gets 0 while the registry keeps 7: the correction happens in memory. In
        // the missing cases both sides are empty, so the load must not store a default either.
        EXPECT_EQ(GetValue(monitorsName), c.stored) << "a load leaves the stored value as it lies";
        EXPECT_TRUE(boxes.empty());
        // Counting the queries tells a form that does not ask for the mode from one that asks and
        // drops the answer, which the loaded value alone could not show. A missing or unreadable
        // value still counts as one query.
        size_t modeQueries = 0;
        for (const Call& call : calls) {
            EXPECT_NE(call.kind, Call::Set);
            modeQueries += call.kind == Call::Query && call.name == monitorsName;
        }
        EXPECT_EQ(modeQueries, c.form == LoadForm::Preview ? 0u : 1u);
        // The mode is read on its own: the other settings load as they would without it.
        const Settings others = c.form == LoadForm::Preview ? Settings{7, sentinels.diameter, 3} : Settings{7, 21, 3};
        EXPECT_EQ(WorldSettings(), others);
    }
}

// The mode is written fourth, after the flash, as a REG_DWORD under the name's exact code units,
// and loads back as saved.
TEST_F(StoreTest, SaveWritesTheMonitorModeFourthAsADword) {
    // storedBefore is the mode lying in the registry before the save, or empty to start with no
    // key at all. It differs from mode, so a save that wrote nothing would be noticed.
    struct Case {
        const char* name;
        std::int32_t mode;
        std::optional<std::int32_t> storedBefore;
    } cases[] = {
        {"0 into a new key", 0, std::nullopt},
        {"1 over 3", 1, 3},
        {"2 over an out-of-range 7", 2, 7},
        {"3 over 0", 3, 0},
    };
    // This ties the tests' constant to the literal name, and the next check ties the program's
    // name to the constant, so a change to either one alone fails.
    EXPECT_EQ(std::wstring(monitorsName), L"Monitory");
    EXPECT_EQ(std::wstring(ProgramValueName(&sim::Settings::monitorMode)), std::wstring(monitorsName))
        << "the program's name is the same";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        if (c.storedBefore) PutValue(monitorsName, Dword(*c.storedBefore));
        SetWorldSettings({5, 20, 3});
        world.settings.monitorMode = c.mode;
        calls.clear();

        SaveSettings(world, nullptr);

        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(world.settings.monitorMode, c.mode) << "a save changes no setting";
        EXPECT_EQ(GetValue(monitorsName), std::optional<RawValue>(Dword(c.mode)));
        ASSERT_EQ(calls.size(), 6u);
        // Index 0 is the Create, 1 to 3 are count, diameter and flash, 4 is the mode and 5 the
        // Close.
        const Call& set = calls[4];
        EXPECT_EQ(set.kind, Call::Set);
        EXPECT_EQ(calls[3].name, flashName) << "the flash is written just before";
        // The explicit length makes this exactly eight code units, so a recorded name with
        // anything extra at its end would not match.
        EXPECT_EQ(set.name, std::wstring(L"\x4D\x6F\x6E\x69\x74\x6F\x72\x79", 8));
        EXPECT_EQ(set.setType, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(set.setSize, 4u);
        EXPECT_EQ(set.result, ERROR_SUCCESS);
        EXPECT_EQ(calls[5].kind, Call::Close);

        // Replaces the mode just saved, so that the value checked below can only have come from
        // the registry.
        world.settings.monitorMode = sentinelMode;
        LoadSettings(world, nullptr, LoadForm::FullScreen);
        EXPECT_EQ(world.settings.monitorMode, c.mode) << "what is saved loads back";
    }
}

}  // namespace
}  // namespace settingstest
