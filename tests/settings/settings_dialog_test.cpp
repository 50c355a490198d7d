// The settings dialog from its real template, run modally as the program runs it and driven
// by keystrokes, clicks and commands inside its own loop.
#include <climits>
#include <cstring>

#include "res/resource.h"
#include "settings/settings_dialog.h"
#include "settings/settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace settingstest {
namespace {

using SettingsDialogTest = SettingsTest;

struct Fields {
    std::string count, diameter, flash;
    bool operator==(const Fields&) const = default;
};
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "{\"" << f.count << "\", \"" << f.diameter << "\", \"" << f.flash << "\"}";
}

Fields ReadFields(HWND dialog) {
    return {FieldText(dialog, IDC_COUNT_EDIT), FieldText(dialog, IDC_DIAMETER_EDIT), FieldText(dialog, IDC_FLASH_EDIT)};
}

std::optional<Settings> StoredSettings() {
    const auto c = GetValue(countName), d = GetValue(diameterName), f = GetValue(flashName);
    if (!c || !d || !f) return std::nullopt;
    Settings s;
    std::memcpy(&s.count, c->data.data(), 4);
    std::memcpy(&s.diameter, d->data.data(), 4);
    std::memcpy(&s.flash, f->data.data(), 4);
    return s;
}

// The dialog edits the test's world, as the program's /c mode hands it its own.
INT_PTR RunSettingsDialog(const std::function<void(HWND)>& script) {
    return RunDialog(IDD_SETTINGS, SettingsDialogProc, reinterpret_cast<LPARAM>(&world), script);
}

void PressOk(HWND dialog) {
    PostMessageA(GetDlgItem(dialog, IDC_SETTINGS_OK), BM_CLICK, 0, 0);
    Pump(dialog);
}

// Opening shows the settings as stored (the defaults when none are), so that OK at once
// writes them back unchanged rather than wiping them with three zeros.
TEST_F(SettingsDialogTest, OpensFilledAndOkAtOnceKeepsTheStoredSettings) {
    struct Case {
        const char* name;
        std::optional<Settings> stored;
        Fields shown;
        Settings savedAfterOk;
    } cases[] = {
        {"nothing stored: the defaults", std::nullopt, {"32", "50", "0"}, defaults},
        {"stored settings", Settings{7, 20, 3}, {"7", "20", "3"}, {7, 20, 3}},
        {"extremes", Settings{-3, INT_MIN, 99}, {"-3", "-2147483648", "99"}, {-3, INT_MIN, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        if (c.stored) PutSettings(*c.stored);
        SetWorldSettings(defaults);
        Fields shown;
        const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            shown = ReadFields(dialog);
            PressOk(dialog);
        });
        EXPECT_EQ(result, IDCANCEL) << "the dialog ends with IDCANCEL after OK too";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(StoredSettings(), std::optional<Settings>(c.savedAfterOk));
        EXPECT_TRUE(boxes.empty());
    }
}

// What the fields hold when OK is pressed is stored as GetDlgItemInt reads it, unchecked.
TEST_F(SettingsDialogTest, OkStoresWhatTheFieldsHold) {
    struct Case {
        const char* name;
        const char* count;
        const char* diameter;
        const char* flash;
        Settings expected;
    } cases[] = {
        {"usual values", "5", "20", "3", {5, 20, 3}},
        {"beyond the labels' ranges", "99", "1000", "12345", {99, 1000, 12345}},
        {"empty fields store 0", "", "", "", {0, 0, 0}},
        {"text that is no number stores 0", "abc", "x1", "-", {0, 0, 0}},
        {"negative and the signed limits", "-3", "-2147483648", "2147483647", {-3, INT_MIN, INT_MAX}},
        {"out of the 32-bit range stores 0", "99999999999", "-99999999999", "4294967296", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        PutSettings({7, 21, 3});
        const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            // Text put in as a paste would, past the digits-only filter of typing.
            SetDlgItemTextA(dialog, IDC_COUNT_EDIT, c.count);
            SetDlgItemTextA(dialog, IDC_DIAMETER_EDIT, c.diameter);
            SetDlgItemTextA(dialog, IDC_FLASH_EDIT, c.flash);
            PressOk(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(StoredSettings(), std::optional<Settings>(c.expected));
        EXPECT_EQ(WorldSettings(), c.expected) << "the load after OK reads back what was stored";
    }
}

TEST_F(SettingsDialogTest, TypingAndEnterStoreTheFields) {
    PutSettings({7, 21, 3});
    const INT_PTR result = RunSettingsDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "");
        TypeInto(dialog, IDC_COUNT_EDIT, "1a2");  // the letter is refused by the field
        TypeInto(dialog, IDC_FLASH_EDIT, "0");
        EXPECT_EQ(ReadFields(dialog), (Fields{"12", "21", "30"}));
        PressKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(StoredSettings(), std::optional<Settings>({12, 21, 30}));
}

// Cancel, Escape, the close box and IDCANCEL end the dialog without a write, and the
// settings are loaded once more after the end.
TEST_F(SettingsDialogTest, CancelInEveryFormStoresNothingAndReloads) {
    struct Case {
        const char* name;
        void (*end)(HWND);
    } cases[] = {
        {"Cancel button", [](HWND d) { PostMessageA(GetDlgItem(d, IDC_SETTINGS_CANCEL), BM_CLICK, 0, 0); Pump(d); }},
        {"Escape key", [](HWND d) { PressKey(d, VK_ESCAPE); }},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); Pump(d); }},
        {"IDCANCEL command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }},
        {"Cancel command", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_CANCEL, 0), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        PutSettings({7, 21, 3});
        const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            TypeInto(dialog, IDC_COUNT_EDIT, "5");
            SetDlgItemTextA(dialog, IDC_DIAMETER_EDIT, "");
            SetWorldSettings(sentinels);
            calls.clear();
            c.end(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(StoredSettings(), std::optional<Settings>({7, 21, 3}));
        for (const Call& call : calls) EXPECT_NE(call.kind, Call::Set);
        EXPECT_EQ(WorldSettings(), (Settings{7, 21, 3})) << "the settings are loaded once more after the end";
    }
}

// A click on the background puts the settings as last loaded into the fields: not what was
// typed, and not what lies in the registry now if nothing has loaded it since.
TEST_F(SettingsDialogTest, BackgroundClickRefillsFromTheSettingsAsLastLoaded) {
    PutSettings({7, 21, 3});
    RunSettingsDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "");
        TypeInto(dialog, IDC_COUNT_EDIT, "5");
        SetDlgItemTextA(dialog, IDC_FLASH_EDIT, "");
        EXPECT_EQ(ReadFields(dialog), (Fields{"5", "21", ""}));
        ClickBackground(dialog);
        EXPECT_EQ(ReadFields(dialog), (Fields{"7", "21", "3"}));

        // Changed behind the dialog's back: a click alone does not read it...
        PutSettings({9, 22, 4});
        ClickBackground(dialog);
        EXPECT_EQ(ReadFields(dialog), (Fields{"7", "21", "3"}));
        // ...the next command loads it, and the next click shows it.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4242, 0), 0);
        EXPECT_EQ(ReadFields(dialog), (Fields{"7", "21", "3"})) << "a load leaves the fields alone";
        ClickBackground(dialog);
        EXPECT_EQ(ReadFields(dialog), (Fields{"9", "22", "4"}));
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(StoredSettings(), std::optional<Settings>({9, 22, 4}));
}

// The labels let a click pass through to the dialog, so a click on a label's text refills too;
// a click into a field does not.
TEST_F(SettingsDialogTest, RealClickOnALabelRefillsButOnAFieldDoesNot) {
    PutSettings({7, 21, 3});
    RunSettingsDialog([](HWND dialog) {
        SetForegroundWindow(dialog);
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "5");
        ClickWithMouse(dialog, 30, 37);  // inside the diameter field
        EXPECT_EQ(FieldText(dialog, IDC_COUNT_EDIT), "5");
        ClickWithMouse(dialog, 80, 16);  // on the count label's text
        EXPECT_EQ(FieldText(dialog, IDC_COUNT_EDIT), "7");
        PressKey(dialog, VK_ESCAPE);
    });
}

TEST_F(SettingsDialogTest, EveryCommandLoadsTheSettings) {
    struct Case {
        const char* name;
        WPARAM wParam;
    } cases[] = {
        {"count field changed", MAKEWPARAM(IDC_COUNT_EDIT, EN_CHANGE)},
        {"diameter field got the focus", MAKEWPARAM(IDC_DIAMETER_EDIT, EN_SETFOCUS)},
        {"an unknown identifier", MAKEWPARAM(4242, 0)},
        {"identifier 0", 0},
    };
    PutSettings({7, 21, 3});
    const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetWorldSettings(sentinels);
            SendMessageA(dialog, WM_COMMAND, c.wParam, 0);
            EXPECT_EQ(WorldSettings(), (Settings{7, 21, 3}));
            EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
        }
        SetWorldSettings(sentinels);
        TypeInto(dialog, IDC_FLASH_EDIT, "1");
        EXPECT_EQ(WorldSettings(), (Settings{7, 21, 3})) << "typing loads too";
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Each load makes one open; with no key to be had, each shows its two boxes.
size_t Loads() {
    size_t n = 0;
    for (const Call& call : calls) n += call.kind == Call::Create;
    return n;
}

std::vector<Box> LoadBoxes(HWND dialog, size_t loads) {
    std::vector<Box> expected;
    for (size_t i = 0; i < loads; ++i) {
        for (const Box& b : ErrorBoxes(dialog, {openBox, closeBox})) expected.push_back(b);
    }
    return expected;
}

// The kinds of the store's opens and closes, in the order made.
std::vector<Call::Kind> OpensAndCloses() {
    std::vector<Call::Kind> kinds;
    for (const Call& call : calls) {
        if (call.kind == Call::Create || call.kind == Call::Close) kinds.push_back(call.kind);
    }
    return kinds;
}

// The commands the dialog received, as (identifier, notification code), recorded on their
// way to the dialog procedure.
std::vector<std::pair<WORD, WORD>> commands;

INT_PTR CALLBACK RecordingSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return SettingsDialogProc(dialog, message, wParam, lParam);
}

std::vector<Call::Kind> LoadPairs(size_t loads) {
    std::vector<Call::Kind> kinds;
    for (size_t i = 0; i < loads; ++i) {
        kinds.push_back(Call::Create);
        kinds.push_back(Call::Close);
    }
    return kinds;
}

// The dialog's own filling of its fields makes them notify it; those notifications load
// nothing. The opening is one load, a background click none, and what the user types loads,
// once for each command the field sends.
TEST_F(SettingsDialogTest, OwnFillingLoadsNothingTypingLoads) {
    PutSettings({7, 21, 3});
    commands.clear();
    std::vector<Call::Kind> atOpen, atClick, atTyping;
    size_t commandsAtOpen = 0, commandsAtClick = 0;
    std::vector<std::pair<WORD, WORD>> typingCommands;
    const LPARAM edited = reinterpret_cast<LPARAM>(&world);
    const INT_PTR result = RunDialog(IDD_SETTINGS, RecordingSettingsProc, edited, [&](HWND dialog) {
        atOpen = OpensAndCloses();
        commandsAtOpen = commands.size();
        EXPECT_EQ(ReadFields(dialog), (Fields{"7", "21", "3"}));

        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "");
        calls.clear();
        commands.clear();
        ClickBackground(dialog);
        atClick = OpensAndCloses();
        commandsAtClick = commands.size();
        EXPECT_EQ(ReadFields(dialog), (Fields{"7", "21", "3"})) << "the click filled the fields";

        SetFocus(GetDlgItem(dialog, IDC_FLASH_EDIT));
        Pump(dialog);
        calls.clear();
        commands.clear();
        SetWorldSettings(sentinels);
        TypeInto(dialog, IDC_FLASH_EDIT, "1");
        atTyping = OpensAndCloses();
        typingCommands = commands;
        EXPECT_EQ(FieldText(dialog, IDC_FLASH_EDIT), "31");
        EXPECT_EQ(WorldSettings(), (Settings{7, 21, 3})) << "typing loads";
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_GE(commandsAtOpen, 3u) << "filling the fields at opening makes them notify";
    EXPECT_EQ(atOpen, LoadPairs(1)) << "one load at opening, none for the filling's notifications";
    EXPECT_GE(commandsAtClick, 1u) << "filling the fields at a click makes them notify";
    EXPECT_EQ(atClick, LoadPairs(0)) << "a background click loads nothing";
    ASSERT_FALSE(typingCommands.empty()) << "a typed digit notifies the dialog";
    for (const auto& [id, code] : typingCommands) {
        EXPECT_EQ(id, IDC_FLASH_EDIT) << "notification " << code;
    }
    EXPECT_EQ(atTyping, LoadPairs(typingCommands.size())) << "one digit typed: one load per command it made";
    EXPECT_TRUE(boxes.empty());
}

// With no key to be had, every load shows its two boxes, the save its six, and OK still ends.
// The opening is one load, so it shows exactly two boxes; a background click shows none.
TEST_F(SettingsDialogTest, OkEndsTheDialogEvenWhenTheRegistryFailsThroughout) {
    faults.open = true;
    HWND dialogSeen = nullptr;
    std::vector<Box> atOpen, atClick;
    size_t loadsAtOpen = 0;
    Fields shown;
    const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
        dialogSeen = dialog;
        atOpen = boxes;
        loadsAtOpen = Loads();
        shown = ReadFields(dialog);
        boxes.clear();
        calls.clear();
        ClickBackground(dialog);
        atClick = boxes;
        boxes.clear();
        calls.clear();
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "5");
        EXPECT_GE(Loads(), 1u) << "a field's change is a command, and every command loads";
        EXPECT_EQ(boxes, LoadBoxes(dialog, Loads()));
        boxes.clear();
        calls.clear();
        PressOk(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(loadsAtOpen, 1u) << "the opening load alone";
    EXPECT_EQ(atOpen, ErrorBoxes(dialogSeen, {openBox, closeBox})) << "exactly two boxes at opening";
    EXPECT_TRUE(atClick.empty()) << "the click's filling loads nothing";
    EXPECT_EQ(shown, (Fields{"32", "50", "0"})) << "the settings kept their values";
    std::vector<Box> expected =
        ErrorBoxes(dialogSeen, {openBox, countBox, diameterBox, flashBox, monitorsBox, closeBox});
    for (const Box& b : ErrorBoxes(dialogSeen, {openBox, closeBox})) expected.push_back(b);
    EXPECT_EQ(boxes, expected) << "the save's six, then the one load after OK";
    EXPECT_EQ(WorldSettings(), (Settings{5, 50, 0})) << "the fields as read at OK";
    EXPECT_FALSE(KeyExists());
}

TEST_F(SettingsDialogTest, OkEndsTheDialogWhenEveryWriteFails) {
    PutSettings({7, 21, 3});
    faults.failedSets = everySet;
    HWND dialogSeen = nullptr;
    const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
        dialogSeen = dialog;
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "5");
        PressOk(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(boxes, ErrorBoxes(dialogSeen, {countBox, diameterBox, flashBox, monitorsBox}));
    EXPECT_EQ(StoredSettings(), std::optional<Settings>({7, 21, 3}));
    EXPECT_EQ(WorldSettings(), (Settings{7, 21, 3})) << "the load after OK brings back what is stored";
}

// The monitor list: its choices, what it shows, and what OK, Cancel and a background click do
// with it.

LRESULT Chosen(HWND dialog) {
    return SendDlgItemMessageA(dialog, IDC_MONITORS_LIST, CB_GETCURSEL, 0, 0);
}

std::optional<RawValue> StoredMode() {
    return GetValue(monitorsName);
}

TEST_F(SettingsDialogTest, MonitorListHoldsTheFourModesInOrder) {
    const wchar_t* const expected[] = {
        L"Jen hlavn\u00ED, ostatn\u00ED \u010Dern\u00E9",
        L"Ka\u017Ed\u00FD monitor zvl\u00E1\u0161\u0165",
        L"P\u0159es v\u0161echny monitory",
        L"Na v\u0161ech stejn\u011B",
    };
    std::vector<std::wstring> items;
    RunSettingsDialog([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
        ASSERT_NE(list, nullptr);
        const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            ASSERT_LT(SendMessageW(list, CB_GETLBTEXTLEN, i, 0), 64);
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(items, std::vector<std::wstring>(std::begin(expected), std::end(expected)));
}

// The list shows the stored mode from the start; one outside the modes shows the first and
// stays stored as it is while the dialog is open. OK stores the mode chosen with the other
// three settings, an out-of-range one as the first mode; Cancel stores nothing.
TEST_F(SettingsDialogTest, MonitorListShowsTheStoredModeAndOkStoresTheChoice) {
    struct Case {
        const char* name;
        std::optional<RawValue> stored;
        LRESULT shown;
        int choice;  // the item the user picks with the keys; -1: none
        bool ok;     // OK, or else Cancel
        std::optional<RawValue> storedAfter;
    } cases[] = {
        {"nothing stored: the first mode, OK stores it", std::nullopt, 0, -1, true, Dword(0)},
        {"nothing stored, Cancel stores nothing", std::nullopt, 0, -1, false, std::nullopt},
        {"1 shown, OK keeps it", Dword(1), 1, -1, true, Dword(1)},
        {"2 shown, OK keeps it", Dword(2), 2, -1, true, Dword(2)},
        {"3 shown, 1 chosen, OK stores 1", Dword(3), 3, 1, true, Dword(1)},
        {"0 shown, 3 chosen, OK stores 3", Dword(0), 0, 3, true, Dword(3)},
        {"1 shown, 2 chosen, Cancel keeps 1", Dword(1), 1, 2, false, Dword(1)},
        {"-1 shows the first mode, OK stores 0", Dword(-1), 0, -1, true, Dword(0)},
        {"4 shows the first mode, OK stores 0", Dword(4), 0, -1, true, Dword(0)},
        {"0x80000000 shows the first mode, OK stores 0", Dword(static_cast<std::int32_t>(0x80000000u)), 0, -1, true,
         Dword(0)},
        {"7 shows the first mode, Cancel keeps 7", Dword(7), 0, -1, false, Dword(7)},
        {"7 shown as the first, 2 chosen, OK stores 2", Dword(7), 0, 2, true, Dword(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        PutSettings({7, 21, 3});
        if (c.stored) PutValue(monitorsName, *c.stored);
        world.settings.monitorMode = 0;  // as the program starts, before its dialog loads
        LRESULT shown = CB_ERR, chosen = CB_ERR;
        std::optional<RawValue> storedWhileOpen;
        const INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            shown = Chosen(dialog);
            if (c.choice >= 0) ChooseWithKeys(dialog, IDC_MONITORS_LIST, c.choice);
            chosen = Chosen(dialog);
            // Every command loads, the list's own notifications too; none writes.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4242, 0), 0);
            storedWhileOpen = StoredMode();
            if (c.ok) PressOk(dialog);
            else PressKey(dialog, VK_ESCAPE);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(shown, c.shown) << "at opening";
        EXPECT_EQ(chosen, c.choice >= 0 ? c.choice : c.shown) << "after the user's choice";
        EXPECT_EQ(storedWhileOpen, c.stored) << "nothing is written before OK";
        EXPECT_EQ(StoredMode(), c.storedAfter);
        const std::optional<Settings> others = StoredSettings();
        EXPECT_EQ(others, std::optional<Settings>({7, 21, 3})) << "the other three as they were shown";
        if (c.ok) {
            EXPECT_EQ(world.settings.monitorMode, c.choice >= 0 ? c.choice : c.shown) << "the load after OK reads it back";
        }
        EXPECT_TRUE(boxes.empty());
    }
}

// A click on the background puts the mode as last loaded back into the list, whatever the user
// chose since; a stored mode outside the modes comes back as the first.
TEST_F(SettingsDialogTest, BackgroundClickPutsTheStoredModeBack) {
    struct Case {
        const char* name;
        std::int32_t stored;
        int choice;
        LRESULT shownAfterClick;
    } cases[] = {
        {"2, 0 chosen", 2, 0, 2},
        {"0, 3 chosen", 0, 3, 0},
        {"3, 1 chosen", 3, 1, 3},
        {"5 out of range, 1 chosen", 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey();
        PutSettings({7, 21, 3});
        PutValue(monitorsName, Dword(c.stored));
        LRESULT chosen = CB_ERR, afterClick = CB_ERR;
        RunSettingsDialog([&](HWND dialog) {
            ChooseWithKeys(dialog, IDC_MONITORS_LIST, c.choice);
            chosen = Chosen(dialog);
            ClickBackground(dialog);
            afterClick = Chosen(dialog);
            PressKey(dialog, VK_ESCAPE);
        });
        EXPECT_EQ(chosen, c.choice) << "the user's choice before the click";
        EXPECT_EQ(afterClick, c.shownAfterClick);
        EXPECT_EQ(StoredMode(), std::optional<RawValue>(Dword(c.stored)));
    }
}

// As for the fields: a click alone reads nothing from the registry; the next command loads the
// mode stored meanwhile, and the next click shows it.
TEST_F(SettingsDialogTest, BackgroundClickShowsTheModeAsLastLoaded) {
    PutSettings({7, 21, 3});
    PutValue(monitorsName, Dword(1));
    RunSettingsDialog([](HWND dialog) {
        EXPECT_EQ(Chosen(dialog), 1);
        PutValue(monitorsName, Dword(3));
        ClickBackground(dialog);
        EXPECT_EQ(Chosen(dialog), 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4242, 0), 0);
        EXPECT_EQ(Chosen(dialog), 1) << "a load leaves the list alone";
        ClickBackground(dialog);
        EXPECT_EQ(Chosen(dialog), 3);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(StoredMode(), std::optional<RawValue>(Dword(3)));
}

}  // namespace
}  // namespace settingstest
