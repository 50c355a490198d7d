// Shared machinery of the settings tests: the registry key a test owns, the names as UTF-16,
// recorders for the store's registry calls and boxes, failures to inject, and a dialog driver.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry_names.h"
#include "sim/world.h"

namespace settingstest {

// The key and value names as UTF-16 code units, shared with every other test.
inline constexpr auto& keyName = testsupport::settingsKeyName;
inline constexpr auto& countName = testsupport::countValueName;
inline constexpr auto& diameterName = testsupport::diameterValueName;
inline constexpr auto& flashName = testsupport::flashValueName;
inline constexpr auto& monitorsName = testsupport::monitorsValueName;

// The name under which the program stores a setting: its row's.
const wchar_t* ProgramValueName(std::int32_t sim::Settings::*field);

// The box texts, UTF-16 code units.
inline constexpr wchar_t boxCaption[] = L"Registr";
inline constexpr wchar_t openBox[] = L"Nepovedlo se otev\u0159\u00EDt/vytvo\u0159it kl\u00ED\u010D";
inline constexpr wchar_t closeBox[] = L"Nepovedlo se uzav\u0159\u00EDt kl\u00ED\u010D";
inline constexpr wchar_t countBox[] = L"Hodnotu <NumOfBubbles> nelze zapsat";
inline constexpr wchar_t diameterBox[] = L"Hodnotu <D> nelze zapsat";
inline constexpr wchar_t flashBox[] = L"Hodnotu <osvit> nelze zapsat";
inline constexpr wchar_t monitorsBox[] = L"Hodnotu <Monitory> nelze zapsat";

struct Settings {
    std::int32_t count;
    std::int32_t diameter;
    std::int32_t flash;
    bool operator==(const Settings&) const = default;
};
void PrintTo(const Settings& s, std::ostream* os);

constexpr Settings defaults{32, 50, 0};
// Settings a load must leave alone show up as these.
constexpr Settings sentinels{static_cast<std::int32_t>(0xDEADBEEF), static_cast<std::int32_t>(0xDEADBEEF),
                             static_cast<std::int32_t>(0xDEADBEEF)};

// The world the store loads into and saves from, and the settings dialog edits: the test's own.
extern sim::World world;

// The three numeric settings of the world; its monitor mode is looked at on its own.
Settings WorldSettings();
void SetWorldSettings(const Settings& s);

// A monitor mode that a load must leave alone.
constexpr std::int32_t sentinelMode = static_cast<std::int32_t>(0xDEADBEEF);

// One value as it lies in the registry.
struct RawValue {
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const RawValue&) const = default;
};
RawValue Dword(std::int32_t v);
RawValue Binary(std::vector<BYTE> bytes);
RawValue String(const wchar_t* text);  // REG_SZ: UTF-16 with its terminator

bool KeyExists();
void DeleteKey();
// Creates the key (empty unless values are given) with the test's own, real registry calls.
void PutValue(const wchar_t* name, const RawValue& value);
void PutSettings(const Settings& s);  // the three numeric values; the monitor mode stays unstored
std::optional<RawValue> GetValue(const wchar_t* name);
std::vector<std::wstring> ValueNames();  // in the key's order

// One box the store asked for.
struct Box {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* os);
extern std::vector<Box> boxes;
std::vector<Box> ErrorBoxes(HWND owner, const std::vector<const wchar_t*>& texts);

// One registry call the store made, with what the test wants to know of its arguments.
struct Call {
    enum Kind { Create, Query, Set, Close } kind;
    HKEY key;          // the key it acted on (the root for Create)
    std::wstring name;  // subkey or value name
    LONG result;
    // Create: options and access; Query: whether a type was asked for and the size on entry.
    DWORD options = 0;
    REGSAM access = 0;
    bool typeAsked = false;
    DWORD sizeOnEntry = 0;
    DWORD setType = 0;
    DWORD setSize = 0;
};
extern std::vector<Call> calls;

// Failures injected into the store's calls; every call is recorded and, unless it is to fail,
// made for real.
struct Faults {
    bool open = false;                // RegCreateKeyExW fails and leaves a stale handle behind
    unsigned failedSets = 0;          // the values whose RegSetValueExW fails, of the bits below
    bool close = false;               // RegCloseKey closes the key but reports failure
};
extern Faults faults;
constexpr unsigned countSet = 1, diameterSet = 2, flashSet = 4, monitorsSet = 8;
constexpr unsigned everySet = countSet | diameterSet | flashSet | monitorsSet;
// The bit above of the value with this name, by the test's own names; 0 for any other name.
unsigned SetBit(const std::wstring& name);

// A handle that was valid once and has been closed: what a failed open must not leave behind.
HKEY StaleKey();

// Owns the registry key, the test's world, the seam and the recorders for one test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A top-level window to own the boxes.
HWND MakeOwner();

// Runs a dialog modally as the program does, with init as its initialisation value, and runs
// script inside its modal loop once it is up.
// Returns what DialogBoxParamW returned, or notEnded when the script left the dialog open.
constexpr INT_PTR notEnded = 0x7E57;
INT_PTR RunDialog(int templateId, DLGPROC proc, LPARAM init, const std::function<void(HWND)>& script);

// Hands what is queued to the dialog's own loop handling, as the modal loop would.
void Pump(HWND dialog);
std::string FieldText(HWND dialog, int field);
void TypeInto(HWND dialog, int field, const char* keys);  // keystrokes at the end of the field
void PressKey(HWND dialog, WPARAM key);                   // to the control with the focus
void ClickBackground(HWND dialog);                        // left press and release between the buttons
// The monitor list's choice as the user makes it: the keys Home and Down to the given item.
void ChooseWithKeys(HWND dialog, int list, int item);
// A real left click with the pointer, at a point given in the dialog's units.
void ClickWithMouse(HWND dialog, int dialogX, int dialogY);

}  // namespace settingstest
