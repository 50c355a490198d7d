// The settings tests' registry fixture, recorders, injected failures and dialog driver.
#include "tests/settings/settings_test_support.h"

#include <cstring>
#include <cwchar>
#include <ostream>

#include "config/setting_rows.h"
#include "registry_writer.h"
#include "settings/message_box_seam.h"
#include "settings/registry_seam.h"
#include "sim/world.h"

namespace settingstest {

// These four live for the whole process; SetUp resets each one, so nothing a test leaves in them
// reaches the next.
sim::World world;
std::vector<Box> boxes;
std::vector<Call> calls;
Faults faults;

void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{" << s.count << ", " << s.diameter << ", " << s.flash << "}";
}

std::string Utf8(const std::wstring& text) {
    // Four bytes per code unit is more than UTF-8 ever needs, and the extra one keeps the buffer
    // non-empty for an empty text.
    std::string out(4 * text.size() + 1, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                           static_cast<int>(out.size()), nullptr, nullptr);
    // WideCharToMultiByte returns 0 on failure and also rejects an input length of 0, so an empty
    // text ends up here as an empty string.
    out.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return out;
}

void PrintTo(const Box& b, std::ostream* os) {
    *os << "{owner " << b.owner << ", text \"" << Utf8(b.text) << "\", caption \"" << Utf8(b.caption)
        << "\", type 0x" << std::hex << b.type << std::dec << "}";
}

const wchar_t* ProgramValueName(std::int32_t sim::Settings::*field) {
    for (const config::SettingRow& row : config::settingRows) {
        if (row.field == field) return row.valueName;
    }
    // A readable placeholder rather than null, so the result can still be compared or printed as a
    // string.
    return L"(no row)";
}

unsigned SetBit(const std::wstring& name) {
    const std::pair<const wchar_t*, unsigned> bits[] = {
        {countName, countSet}, {diameterName, diameterSet}, {flashName, flashSet}, {monitorsName, monitorsSet}};
    for (const auto& [valueName, bit] : bits) {
        // The match is exact, case included, although the registry itself ignores case in value
        // names.
        if (name == valueName) return bit;
    }
    return 0;
}

Settings WorldSettings() {
    return {world.settings.bubbleCount, world.settings.diameter, world.settings.flashDuration};
}

void SetWorldSettings(const Settings& s) {
    world.settings.bubbleCount = s.count;
    world.settings.diameter = s.diameter;
    world.settings.flashDuration = s.flash;
}

RawValue Dword(std::int32_t v) {
    RawValue r{REG_DWORD, std::vector<BYTE>(4)};
    // Copies the bytes as they lie in memory, low byte first on Windows: 50 becomes 32 00 00 00 in
    // hex.
    std::memcpy(r.data.data(), &v, 4);
    return r;
}

RawValue Binary(std::vector<BYTE> bytes) {
    return {REG_BINARY, std::move(bytes)};
}

RawValue String(const wchar_t* text) {
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    // The terminator counts towards the size: "ab" gives (2 + 1) * 2 = 6 bytes.
    return {REG_SZ, std::vector<BYTE>(p, p + (std::wcslen(text) + 1) * sizeof(wchar_t))};
}

bool KeyExists() {
    HKEY key = nullptr;
    // Any failure to open counts as absence, not just a missing key.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void DeleteKey() {
    testsupport::DeleteSettingsKey();
}

namespace {

LONG WINAPI RecordCreate(HKEY root, LPCWSTR subkey, DWORD reserved, LPWSTR cls, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
    LONG r;
    // The injected failure never reaches the registry, so no key is created. The caller gets a
    // closed handle, and any use of it despite the error then shows up in calls.
    if (faults.open) {
        *result = StaleKey();
        r = ERROR_ACCESS_DENIED;
    } else {
        r = realRegistry.regCreateKeyExW(root, subkey, reserved, cls, options, access, security, result,
                                         disposition);
    }
    calls.push_back({Call::Create, root, subkey ? subkey : L"", r, options, access});
    return r;
}

LONG WINAPI RecordQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
    Call c{Call::Query, key, name ? name : L"", 0};
    c.typeAsked = type != nullptr;
    // Must be read before the real call, which overwrites it with the size of the data.
    c.sizeOnEntry = size ? *size : 0;
    c.result = realRegistry.regQueryValueExW(key, name, reserved, type, data, size);
    calls.push_back(c);
    return c.result;
}

LONG WINAPI RecordSet(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    Call c{Call::Set, key, name ? name : L"", 0};
    c.setType = type;
    c.setSize = size;
    // A refused set leaves the stored value as it was. With failedSets = 5 (countSet | flashSet),
    // count and flash fail and the others are written; a name unknown to SetBit yields 0 and
    // always goes through.
    c.result = (faults.failedSets & SetBit(c.name)) ? ERROR_ACCESS_DENIED
                                                : realRegistry.regSetValueExW(key, name, reserved, type, data, size);
    calls.push_back(c);
    return c.result;
}

LONG WINAPI RecordClose(HKEY key) {
    // The real close comes first even when a failure is injected, so the handle does not leak;
    // only the reported result changes.
    LONG r = realRegistry.regCloseKey(key);
    if (faults.close) r = ERROR_INVALID_HANDLE;
    calls.push_back({Call::Close, key, L"", r});
    return r;
}

int WINAPI RecordBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // A null text or caption is kept as "(null)", which tells it apart from an empty one.
    boxes.push_back({owner, text ? text : L"(null)", caption ? caption : L"(null)", type});
    return IDOK;
}

}  // namespace

void PutValue(const wchar_t* name, const RawValue& value) {
    // A failed write marks the test as failed but lets it run on.
    EXPECT_EQ(testsupport::WriteValue(HKEY_CURRENT_USER, keyName, name, value.type, value.data.data(),
                                      static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS);
}

void PutSettings(const Settings& s) {
    PutValue(countName, Dword(s.count));
    PutValue(diameterName, Dword(s.diameter));
    PutValue(flashName, Dword(s.flash));
}

// Reads past the seam, so it adds nothing to calls and injected faults do not touch it. The result
// is empty when the key or the value is missing, and also when the data exceeds the 64-byte
// buffer.
std::optional<RawValue> GetValue(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    RawValue v{0, std::vector<BYTE>(64)};
    DWORD size = static_cast<DWORD>(v.data.size());
    const LONG r = RegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) return std::nullopt;
    // size now holds the bytes actually stored, 4 for a DWORD; without the cut the value would
    // never equal one built by Dword.
    v.data.resize(size);
    return v;
}

std::vector<std::wstring> ValueNames() {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[64];
        // Has to be set again for each name: it goes in as the buffer's capacity and comes back as
        // the name's length without the terminator. A name over 63 characters ends the listing
        // just as the last one does.
        DWORD length = 64;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

std::vector<Box> ErrorBoxes(HWND owner, const std::vector<const wchar_t*>& texts) {
    std::vector<Box> expected;
    // Keeps the order of texts, so comparing the result with boxes also checks the order in which
    // they were asked for.
    for (const wchar_t* t : texts) expected.push_back({owner, t, boxCaption, MB_ICONERROR});
    return expected;
}

HKEY StaleKey() {
    // The open and close happen once, on the first call; later calls return the same handle value.
    static HKEY stale = [] {
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
        RegCloseKey(key);
        return key;
    }();
    return stale;
}

void SettingsTest::SetUp() {
    boxes.clear();
    calls.clear();
    faults = Faults{};
    // Gets that one-time open and close done before the test body runs.
    StaleKey();
    DeleteKey();
    // A failure here leaves SetUp before the seams are replaced. GoogleTest then skips the test
    // body but still runs TearDown.
    ASSERT_FALSE(KeyExists()) << "the key of an earlier run could not be removed";
    world = sim::World{};
    // Has to follow the reset of world, which would otherwise wipe these values.
    SetWorldSettings(defaults);
    // Every call is recorded; no box is ever shown for real, it would wait for a user.
    registrySeam = {&RecordCreate, &RecordQuery, &RecordSet, &RecordClose};
    messageBoxSeam = {&RecordBox};
}

void SettingsTest::TearDown() {
    // The seams are global, so the real functions must be put back or later code in the process
    // would still reach the recorders.
    registrySeam = realRegistry;
    messageBoxSeam = realMessageBox;
    DeleteKey();
}

HWND MakeOwner() {
    // Created without WS_VISIBLE, so it serves as an owner without appearing on screen. Destroying
    // it is left to the caller.
    return CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

namespace {

// A timer callback receives no pointer of its own, so the state of the running dialog is kept
// here. That allows one RunDialog at a time; a nested call would overwrite it.
const std::function<void(HWND)>* currentScript = nullptr;
UINT_PTR scriptTimer = 0;
UINT_PTR watchdogTimer = 0;
int scriptWaits = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    // This is the window class the system gives its dialogs. Message boxes have it too, so a real
    // one open on this thread would match as well.
    if (std::strcmp(cls, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND ThreadDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK WatchdogTick(HWND, UINT, UINT_PTR, DWORD) {
    // Timers repeat until killed. The value given to EndDialog becomes what DialogBoxParamW, and
    // so RunDialog, returns.
    KillTimer(nullptr, watchdogTimer);
    if (HWND dialog = ThreadDialog()) EndDialog(dialog, notEnded);
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    // The dialog manager shows the dialog once its queue first runs empty; the script acts
    // on the dialog as the user first sees it.
    HWND dialog = ThreadDialog();
    // A hidden dialog is left alone for 199 ticks, about two seconds at 10 ms each; the 200th goes
    // on and lets the checks below fail. If no dialog exists there is no waiting.
    if (dialog && !IsWindowVisible(dialog) && ++scriptWaits < 200) return;
    // Must come before the script runs: the script may call Pump, which dispatches timer messages
    // and could otherwise start the script a second time inside itself.
    KillTimer(nullptr, scriptTimer);
    EXPECT_NE(dialog, nullptr) << "no dialog is up";
    EXPECT_TRUE(dialog && IsWindowVisible(dialog)) << "the dialog was never shown";
    if (dialog) (*currentScript)(dialog);
    // A script that leaves the dialog open must not hang the test.
    watchdogTimer = SetTimer(nullptr, 0, 500, WatchdogTick);
}

}  // namespace

INT_PTR RunDialog(int templateId, DLGPROC proc, LPARAM init, const std::function<void(HWND)>& script) {
    // Only the address is kept. That is enough because DialogBoxParamW does not return until the
    // dialog has ended.
    currentScript = &script;
    scriptWaits = 0;
    // Set before the dialog opens, since the next call blocks; the dialog's own modal loop then
    // delivers the ticks.
    scriptTimer = SetTimer(nullptr, 0, 10, ScriptTick);
    const INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr, proc, init);
    // Matters when the dialog could not be created or ended before the script's turn; the timer
    // would otherwise keep ticking after the return.
    KillTimer(nullptr, scriptTimer);
    // ScriptTick starts the watchdog even if the script has already ended the dialog. Left
    // running, it could close the dialog of a later call.
    KillTimer(nullptr, watchdogTimer);
    watchdogTimer = 0;
    currentScript = nullptr;
    return result;
}

void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW handles keys such as Tab, Enter and Escape and dispatches what it
        // processes, so only the messages it declines are dispatched here.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

std::string FieldText(HWND dialog, int field) {
    char text[64] = {};
    GetDlgItemTextA(dialog, field, text, sizeof text);
    return text;
}

void TypeInto(HWND dialog, int field, const char* keys) {
    HWND edit = GetDlgItem(dialog, field);
    SetFocus(edit);
    const int end = GetWindowTextLengthA(edit);
    // Equal start and end put the caret there with nothing selected, so typing appends: "0" typed
    // into "50" gives "500".
    SendMessageA(edit, EM_SETSEL, end, end);
    for (const char* k = keys; *k; ++k) {
        // Posted rather than sent, so that Pump passes them through the dialog's handling. The
        // cast keeps characters above 127 from being sign-extended.
        PostMessageA(edit, WM_CHAR, static_cast<BYTE>(*k), 1);
    }
    Pump(dialog);
}

void PressKey(HWND dialog, WPARAM key) {
    // Read once, so press and release go to the same window even if the press moves the focus.
    // Without a focused window the dialog gets both.
    HWND focus = GetFocus();
    PostMessageA(focus ? focus : dialog, WM_KEYDOWN, key, 1);
    // The two top bits mark a key that was down and is being released; the low 1 is the repeat
    // count.
    PostMessageA(focus ? focus : dialog, WM_KEYUP, key, 0xC0000001);
    Pump(dialog);
}

void ClickBackground(HWND dialog) {
    // Between OK and Cancel, below the fields, labels and the monitor list: the dialog's own surface.
    RECT r{93, 99, 93, 99};
    // Converts dialog units to pixels, so the point fits whatever font the dialog uses.
    MapDialogRect(dialog, &r);
    const LPARAM at = MAKELPARAM(r.left, r.top);
    // ChildWindowFromPoint returns the parent itself when no child covers the point.
    EXPECT_EQ(ChildWindowFromPoint(dialog, POINT{r.left, r.top}), dialog) << "the point is not on the background";
    PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(dialog, WM_LBUTTONUP, 0, at);
    Pump(dialog);
}

void ChooseWithKeys(HWND dialog, int list, int item) {
    SetFocus(GetDlgItem(dialog, list));
    Pump(dialog);
    // Home gives a known starting point, so item counts from 0: item 2 is Home, Down, Down.
    PressKey(dialog, VK_HOME);
    for (int i = 0; i < item; ++i) PressKey(dialog, VK_DOWN);
}

void ClickWithMouse(HWND dialog, int dialogX, int dialogY) {
    RECT r{dialogX, dialogY, dialogX, dialogY};
    MapDialogRect(dialog, &r);
    POINT at{r.left, r.top};
    // SetCursorPos expects screen coordinates, while MapDialogRect yields client ones.
    ClientToScreen(dialog, &at);
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
    // The press and release come back through the display server: pump until the release
    // has been dispatched (to whichever window lies under the pointer), within a deadline.
    const DWORD start = GetTickCount();
    bool released = false;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32.
    while (!released && GetTickCount() - start < 5000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Noted before dispatching, because IsDialogMessageW may dispatch the release itself;
            // the inner loop still empties the queue before the outer one checks the flag.
            released = released || msg.message == WM_LBUTTONUP;
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (!released) Sleep(10);
    }
    EXPECT_TRUE(released) << "the mouse click did not arrive";
    Pump(dialog);
}

}  // namespace settingstest
