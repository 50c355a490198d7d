// The store when the registry fails: which boxes each form and the save show, in which order,
// owned by whom, and that every later step still runs against no key rather than a stale one.
#include <algorithm>

#include "settings/settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace settingstest {
namespace {

using StoreFailureTest = SettingsTest;

// What a row runs. The three loads all go through LoadSettings and differ only in the form they
// pass, while the save has no form, so one enum lets a single table and loop hold both kinds.
enum class Operation { LoadFullScreen, LoadPreview, LoadDialog, Save };

// One failure and what must be seen after it. The loop rebuilds the key and the world for each
// row, so rows can be added or reordered freely.
struct FailureCase {
    const char* name;
    Operation operation;
    // In braces: the open, the bits of the writes that fail, the close. {false, flashSet |
    // monitorsSet, false} fails two writes and nothing else.
    Faults faults;
    // The order counts, since the lists are compared element by element; an empty list means that
    // no box may appear.
    std::vector<const wchar_t*> expectedBoxes;
    Settings expected;  // the settings afterwards; stored are {7, 21, 3}, the world starts at the sentinels
    // Not looked at for the loads. For a save, an empty list means that the key must hold no
    // value.
    std::vector<const wchar_t*> writtenValues;  // for the save: the values the key holds afterwards
};

// The two sets differ in every field, so a setting taken from the wrong set or the wrong field
// shows up.
constexpr Settings stored{7, 21, 3};
constexpr Settings saved{5, 6, 8};

// The expected settings tell when the failure strikes. After a failed open nothing could be read,
// so the sentinels stay; a failed close comes after the reads, so the full screen and the dialog
// still get {7, 21, 3} and the preview gets 7 and 3. A save leaves the world at {5, 6, 8} whatever
// fails, and a failed write costs only its own value: with countSet the other three names are in
// the key.
std::vector<FailureCase> FailureCases() {
    const Faults openFails{true, 0, false};
    const Faults closeFails{false, 0, true};
    return {
        {"full screen, open fails: silent, nothing read", Operation::LoadFullScreen, openFails, {}, sentinels, {}},
        {"preview, open fails: the close box", Operation::LoadPreview, openFails, {closeBox}, sentinels, {}},
        {"dialog, open fails: open box then close box", Operation::LoadDialog, openFails, {openBox, closeBox},
         sentinels, {}},
        {"full screen, close fails", Operation::LoadFullScreen, closeFails, {closeBox}, stored, {}},
        {"preview, close fails", Operation::LoadPreview, closeFails, {closeBox},
         {stored.count, sentinels.diameter, stored.flash}, {}},
        {"dialog, close fails", Operation::LoadDialog, closeFails, {closeBox}, stored, {}},
        {"save, open fails: every step fails with its box", Operation::Save, openFails,
         {openBox, countBox, diameterBox, flashBox, monitorsBox, closeBox}, saved, {}},
        {"save, count write fails", Operation::Save, {false, countSet, false}, {countBox}, saved,
         {diameterName, flashName, monitorsName}},
        {"save, diameter write fails", Operation::Save, {false, diameterSet, false}, {diameterBox}, saved,
         {countName, flashName, monitorsName}},
        {"save, flash write fails", Operation::Save, {false, flashSet, false}, {flashBox}, saved,
         {countName, diameterName, monitorsName}},
        {"save, monitor mode write fails", Operation::Save, {false, monitorsSet, false}, {monitorsBox}, saved,
         {countName, diameterName, flashName}},
        {"save, monitor mode write and close fail", Operation::Save, {false, monitorsSet, true},
         {monitorsBox, closeBox}, saved, {countName, diameterName, flashName}},
        {"save, flash and monitor mode writes fail", Operation::Save, {false, flashSet | monitorsSet, false},
         {flashBox, monitorsBox}, saved, {countName, diameterName}},
        {"save, all writes fail", Operation::Save, {false, everySet, false},
         {countBox, diameterBox, flashBox, monitorsBox}, saved, {}},
        {"save, close fails", Operation::Save, closeFails, {closeBox}, saved,
         {countName, diameterName, flashName, monitorsName}},
        {"save, open and close fail", Operation::Save, {true, 0, true},
         {openBox, countBox, diameterBox, flashBox, monitorsBox, closeBox}, saved, {}},
    };
}

TEST_F(StoreFailureTest, EachFailureShowsItsBoxesAndTheRunGoesOn) {
    // A window of the test's own gives the boxes a handle to be compared with, so a box shown
    // without its owner fails the row.
    HWND owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        const bool save = c.operation == Operation::Save;
        // A load needs values to find. A save starts with no key, so any name found afterwards was
        // written by that save.
        if (!save) PutSettings(stored);
        SetWorldSettings(save ? saved : sentinels);
        boxes.clear();
        calls.clear();
        // Set last, because the setup above needs a registry that works.
        faults = c.faults;

        switch (c.operation) {
        case Operation::LoadFullScreen: LoadSettings(world, owner, LoadForm::FullScreen); break;
        case Operation::LoadPreview: LoadSettings(world, owner, LoadForm::Preview); break;
        case Operation::LoadDialog: LoadSettings(world, owner, LoadForm::Dialog); break;
        case Operation::Save: SaveSettings(world, owner); break;
        }
        // Taken off before the checks, so that neither reading the names back nor the next row's
        // setup meets a fault.
        faults = Faults{};

        EXPECT_EQ(boxes, ErrorBoxes(owner, c.expectedBoxes));
        EXPECT_EQ(WorldSettings(), c.expected);
        // Holds after a failed close too: the handle is dropped, not kept for another try.
        EXPECT_EQ(settingsKey, nullptr);
        if (save) {
            std::vector<std::wstring> names = ValueNames();
            std::vector<std::wstring> expectedNames(c.writtenValues.begin(), c.writtenValues.end());
            // The registry promises no order when it lists values, so both lists are sorted; the
            // order of the writes is tested elsewhere.
            std::sort(names.begin(), names.end());
            std::sort(expectedNames.begin(), expectedNames.end());
            EXPECT_EQ(names, expectedNames);
        }
        // After a failed open, what follows acts on no key at all, never on a stale handle.
        if (c.faults.open) {
            for (const Call& call : calls) {
                // The create acts on the root and not on the settings key, so its key is not null
                // even when it fails.
                if (call.kind != Call::Create) {
                    EXPECT_EQ(call.key, nullptr);
                    EXPECT_NE(call.result, ERROR_SUCCESS);
                }
            }
        }
    }
    DestroyWindow(owner);
}

// The boxes are the only report: the calls that were made, in order, whatever failed.
TEST_F(StoreFailureTest, SaveAttemptsEveryStepWhateverFailed) {
    // No step has a usable key here, yet six calls are expected: the create, four writes and the
    // close.
    faults = Faults{true, 0, true};
    SaveSettings(world, nullptr);
    std::vector<Call::Kind> kinds;
    std::vector<std::wstring> names;
    for (const Call& call : calls) {
        kinds.push_back(call.kind);
        names.push_back(call.name);
    }
    EXPECT_EQ(kinds, (std::vector<Call::Kind>{Call::Create, Call::Set, Call::Set, Call::Set, Call::Set, Call::Close}));
    EXPECT_EQ(names, (std::vector<std::wstring>{keyName, countName, diameterName, flashName, monitorsName, L""}));
}

TEST_F(StoreFailureTest, FailedOpenLeavesNoKeyBehind) {
    // Starting from a leftover handle proves that OpenSettingsKey itself sets the null; from a
    // null start the check would pass even if the function left the variable alone.
    settingsKey = StaleKey();
    faults.open = true;
    EXPECT_EQ(OpenSettingsKey(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(settingsKey, nullptr);
    faults.open = false;
    EXPECT_EQ(OpenSettingsKey(), ERROR_SUCCESS);
    EXPECT_NE(settingsKey, nullptr);
    EXPECT_TRUE(KeyExists());
    // The open was called directly, with no load or save around it to close the key, so the test
    // does both steps itself.
    RegCloseKey(settingsKey);
    settingsKey = nullptr;
}

// The full-screen load whose open failed goes no further: no query, no close.
TEST_F(StoreFailureTest, FullScreenLoadStopsAtAFailedOpen) {
    faults.open = true;
    LoadSettings(world, nullptr, LoadForm::FullScreen);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Call::Create);
}

}  // namespace
}  // namespace settingstest
