// The two dialog templates: their bytes as the dialog manager reads them, and the dialogs
// they make (caption, font, controls in order with ids, classes, styles, texts, places).
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "res_test_support.h"

namespace restest {
namespace {

constexpr WORD buttonClass = 0x0080, editClass = 0x0081, staticClass = 0x0082, comboBoxClass = 0x0085;
constexpr DWORD noId = 0xFFFF;  // -1 in a plain template's 16-bit id field
constexpr DWORD noIdEx = 0xFFFFFFFF;

constexpr DWORD dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
constexpr DWORD labelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD groupStyle = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

const wchar_t settingsCaption[] = L"Nastavení spořiče \"Plovatky\"";
const wchar_t infoCaption[] = L"Info        (Stiskněte ENTER pro ukončení)";
// The same captions as an ANSI reader on a Czech system gets them: code page 1250 bytes.
const char settingsCaptionAnsi[] = "Nastaven\xED spo\xF8i\xE8" "e \"Plovatky\"";
const char infoCaptionAnsi[] = "Info        (Stiskn\xEC" "te ENTER pro ukon\xE8" "en\xED)";

struct Control {
    const char* name;
    DWORD id;
    WORD windowClass;
    NameOrId text;  // ordinal -2: the credits, whose wording is free and checked by its form
    short x, y, cx, cy;
    DWORD style, exStyle;
};

const NameOrId credits{-2, {}};

const std::vector<Control> settingsControls = {
    {"OK", IDC_SETTINGS_OK, buttonClass, Text(L"OK"), 7, 93, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"Cancel", IDC_SETTINGS_CANCEL, buttonClass, Text(L"Cancel"), 129, 93, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"count field", IDC_COUNT_EDIT, editClass, Text(L""), 7, 11, 50, 14, editStyle, 0},
    {"diameter field", IDC_DIAMETER_EDIT, editClass, Text(L""), 7, 30, 50, 14, editStyle, 0},
    {"flash field", IDC_FLASH_EDIT, editClass, Text(L""), 7, 51, 50, 14, editStyle, 0},
    {"count label", noId, staticClass, Text(L"Počet plovatek : 0 - 32"), 64, 11, 115, 14, labelStyle, 0},
    {"diameter label", noId, staticClass, Text(L"Průměr plovatky v pixelech"), 64, 32, 115, 14, labelStyle, 0},
    {"flash label", noId, staticClass, Text(L"Záblesky : 0 - délka trvání"), 64, 54, 115, 14, labelStyle, 0},
    {"monitors label", noId, staticClass, Text(L"Více monitorů"), 7, 73, 55, 14, labelStyle, 0},
    // The height takes in the opened list.
    {"monitor list", IDC_MONITORS_LIST, comboBoxClass, Text(L""), 64, 71, 115, 60, listStyle, 0},
};

const std::vector<Control> infoControls = {
    {"OK", IDOK, buttonClass, Text(L"OK"), 119, 17, 50, 47, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"outer frame", noIdEx, buttonClass, Text(L""), 7, 7, 171, 155, groupStyle, 0},
    {"picture", noIdEx, staticClass, Ordinal(IDB_INFO), 17, 18, 94, 47, WS_CHILD | WS_VISIBLE | SS_BITMAP, WS_EX_STATICEDGE},
    {"text frame", noIdEx, buttonClass, Text(L""), 16, 67, 154, 85, groupStyle, 0},
    {"credits", noIdEx, staticClass, credits, 22, 76, 140, 71, labelStyle, 0},
};

struct Dialog {
    const char* name;
    int number;
    bool extended;
    short cx, cy;
    const wchar_t* caption;
    const char* captionAnsi;
    const std::vector<Control>* controls;
};

const Dialog dialogs[] = {
    {"settings", IDD_SETTINGS, false, 186, 114, settingsCaption, settingsCaptionAnsi, &settingsControls},
    {"info", IDD_INFO, true, 185, 169, infoCaption, infoCaptionAnsi, &infoControls},
};

// Seven lines: who made it, an empty line, an e-mail line, four lines of postal address.
void ExpectCreditsForm(const std::wstring& text) {
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n') lines.emplace_back();
        else lines.back().push_back(c);
    }
    ASSERT_EQ(lines.size(), 7u) << "credits: seven lines";
    EXPECT_FALSE(lines[0].empty());
    EXPECT_TRUE(lines[1].empty());
    EXPECT_NE(lines[2].find(L"@example.org"), std::wstring::npos);
    for (int i = 3; i < 7; ++i) EXPECT_FALSE(lines[i].empty()) << "address line " << i - 2;
    EXPECT_EQ(text.find(L'\r'), std::wstring::npos);
}

TEST(DialogTemplates, BytesAreWhatTheDialogManagerReads) {
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        const auto bytes = ResourceBytes(RT_DIALOG, d.number);
        const DialogTemplate t = ParseDialogTemplate(bytes);
        ASSERT_FALSE(t.malformed);
        EXPECT_EQ(t.bytesRead, bytes.size()) << "nothing after the last control";
        EXPECT_EQ(t.extended, d.extended);
        EXPECT_EQ(t.style, dialogStyle);
        EXPECT_EQ(t.exStyle, 0u);
        EXPECT_EQ(t.helpId, 0u);
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0);
        EXPECT_EQ(t.cx, d.cx);
        EXPECT_EQ(t.cy, d.cy);
        EXPECT_EQ(t.menu, Text(L""));
        EXPECT_EQ(t.windowClass, Text(L""));
        EXPECT_EQ(t.caption, d.caption);
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.face, L"MS Sans Serif");
        if (d.extended) {
            EXPECT_EQ(t.weight, FW_NORMAL);
            EXPECT_EQ(t.italic, 0);
            EXPECT_EQ(t.charset, DEFAULT_CHARSET);
        }

        ASSERT_EQ(t.items.size(), d.controls->size());
        for (size_t i = 0; i < t.items.size(); ++i) {
            const Control& c = (*d.controls)[i];
            const TemplateItem& item = t.items[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(item.id, c.id);
            EXPECT_EQ(item.windowClass, Ordinal(c.windowClass));
            if (c.text == credits) {
                ExpectCreditsForm(item.text.text);
            } else {
                EXPECT_EQ(item.text, c.text);
            }
            EXPECT_EQ(item.x, c.x);
            EXPECT_EQ(item.y, c.y);
            EXPECT_EQ(item.cx, c.cx);
            EXPECT_EQ(item.cy, c.cy);
            EXPECT_EQ(item.style, c.style);
            EXPECT_EQ(item.exStyle, c.exStyle);
            EXPECT_EQ(item.helpId, 0u);
            EXPECT_EQ(item.extraBytes, 0);
        }
    }
}

// The info dialog's size follows from its credits: 320 bytes plus two per character.
TEST(DialogTemplates, InfoDialogSizeFollowsFromItsCredits) {
    const auto bytes = ResourceBytes(RT_DIALOG, IDD_INFO);
    const DialogTemplate t = ParseDialogTemplate(bytes);
    ASSERT_EQ(t.items.size(), 5u);
    EXPECT_EQ(bytes.size(), 320 + 2 * t.items[4].text.text.size());
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Bits of a control's live style that the template decides; the edit control takes
// WS_BORDER over into its own frame, so that bit is checked on the template only.
constexpr DWORD liveStyleMask = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | 0xFFFF;

std::wstring WindowTextW(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

std::string ClassName(HWND window) {
    char buffer[64] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

const char* ClassNameOf(WORD ordinal) {
    switch (ordinal) {
    case buttonClass: return "Button";
    case editClass: return "Edit";
    case comboBoxClass: return "ComboBox";
    default: return "Static";
    }
}

struct OpenDialog {
    HWND window;
    explicit OpenDialog(int number)
        // Wide, as the program makes its dialogs.
        : window(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number), nullptr, PlainDialogProc, 0)) {}
    ~OpenDialog() {
        if (window) DestroyWindow(window);
    }
};

TEST(Dialogs, CreatedDialogShowsItsCaptionInBothCodePages) {
    ASSERT_EQ(GetACP(), 1250u) << "run under a Czech locale";
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        OpenDialog dialog(d.number);
        ASSERT_TRUE(dialog.window);
        EXPECT_EQ(WindowTextW(dialog.window), d.caption);
        char ansi[256];
        std::memset(ansi, 0xEF, sizeof ansi);
        GetWindowTextA(dialog.window, ansi, sizeof ansi);
        EXPECT_EQ(std::string(ansi), std::string(d.captionAnsi));

        const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog.window, GWL_STYLE));
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CHILD), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);

        HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog.window, WM_GETFONT, 0, 0));
        ASSERT_TRUE(font) << "the template's font is made for the dialog";
        LOGFONTA logFont{};
        GetObjectA(font, sizeof logFont, &logFont);
        EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(logFont.lfItalic, 0);
    }
}

TEST(Dialogs, CreatedDialogHasItsControlsInTemplateOrder) {
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        OpenDialog dialog(d.number);
        ASSERT_TRUE(dialog.window);
        std::vector<HWND> children;
        for (HWND c = GetWindow(dialog.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
        ASSERT_EQ(children.size(), d.controls->size());
        for (size_t i = 0; i < children.size(); ++i) {
            const Control& c = (*d.controls)[i];
            const HWND child = children[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(child)), static_cast<WORD>(c.id));
            EXPECT_EQ(ClassName(child), ClassNameOf(c.windowClass));
            const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
            EXPECT_EQ(style & liveStyleMask, c.style & liveStyleMask) << std::hex << style;
            const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE));
            EXPECT_EQ(exStyle & WS_EX_STATICEDGE, c.exStyle & WS_EX_STATICEDGE);

            if (c.text == credits) {
                ExpectCreditsForm(WindowTextW(child));
            } else if (c.text.ordinal < 0) {
                EXPECT_EQ(WindowTextW(child), c.text.text);
            }

            if (c.style & SS_BITMAP) continue;  // sized to its bitmap, see below
            // The dialog manager converts position and size separately, so they are mapped separately.
            RECT expected{c.x, c.y, c.cx, c.cy};
            MapDialogRect(dialog.window, &expected);
            RECT actual;
            GetWindowRect(child, &actual);
            // A drop-down list's window is its closed field; the template's height is that of
            // the field with the list opened below it.
            if (c.windowClass == comboBoxClass) {
                SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&actual));
            }
            MapWindowPoints(nullptr, dialog.window, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(actual.left, expected.left);
            EXPECT_EQ(actual.top, expected.top);
            EXPECT_EQ(actual.right - actual.left, expected.right);
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
        }
    }
}

// The module that holds a window's procedure, by its file's path, in lower case.
std::wstring ProcedureModulePath(HWND window) {
    const auto procedure = reinterpret_cast<const void*>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    MEMORY_BASIC_INFORMATION region{};
    if (procedure == nullptr || VirtualQuery(procedure, &region, sizeof region) == 0) return L"";
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(static_cast<HMODULE>(region.AllocationBase), path, MAX_PATH);
    std::wstring lower = path;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    return lower;
}

// This test program carries the program's manifest, as every test program linking its
// resources does: the system has activated it, and the dialog manager makes every control of
// both dialogs from the Common Controls 6 assembly, not from the system's older classes.
TEST(Dialogs, ControlsComeFromCommonControls6) {
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        OpenDialog dialog(d.number);
        ASSERT_TRUE(dialog.window);
        int controls = 0;
        for (HWND c = GetWindow(dialog.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++controls) {
            SCOPED_TRACE(ClassName(c));
            const std::wstring path = ProcedureModulePath(c);
            EXPECT_NE(path.find(L"\\comctl32.dll"), std::wstring::npos) << std::string(path.begin(), path.end());
            EXPECT_NE(path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
                << "from the side-by-side assembly of version 6";
        }
        EXPECT_EQ(controls, static_cast<int>(d.controls->size()));
    }
}

// Tab goes through OK, Cancel, the three fields and then the monitor list, in that order, and
// from the list back to OK; the labels take no part.
TEST(Dialogs, SettingsTabOrderEndsWithTheMonitorList) {
    OpenDialog dialog(IDD_SETTINGS);
    ASSERT_TRUE(dialog.window);
    const int expected[] = {IDC_SETTINGS_OK, IDC_SETTINGS_CANCEL, IDC_COUNT_EDIT, IDC_DIAMETER_EDIT, IDC_FLASH_EDIT,
                            IDC_MONITORS_LIST, IDC_SETTINGS_OK};
    HWND at = GetDlgItem(dialog.window, IDC_SETTINGS_OK);
    ASSERT_TRUE(at);
    std::vector<int> order{GetDlgCtrlID(at)};
    for (size_t i = 1; i < std::size(expected); ++i) {
        at = GetNextDlgTabItem(dialog.window, at, FALSE);
        order.push_back(at ? GetDlgCtrlID(at) : 0);
    }
    EXPECT_EQ(order, std::vector<int>(std::begin(expected), std::end(expected)));
    // And backwards from OK: the list comes first.
    HWND before = GetNextDlgTabItem(dialog.window, GetDlgItem(dialog.window, IDC_SETTINGS_OK), TRUE);
    EXPECT_EQ(before ? GetDlgCtrlID(before) : 0, IDC_MONITORS_LIST);
}

// The info dialog's picture control shows bitmap 108 at the bitmap's own size.
TEST(Dialogs, InfoPictureControlShowsTheInfoPicture) {
    OpenDialog dialog(IDD_INFO);
    ASSERT_TRUE(dialog.window);
    HWND picture = nullptr;
    for (HWND c = GetWindow(dialog.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP && ClassName(c) == "Static") picture = c;
    ASSERT_TRUE(picture);
    HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_TRUE(shown);
    EXPECT_EQ(FirstDifference(ReadPixels(shown), InfoPicture()), "");
    // The control takes the bitmap's size as its own, edge included, not the template's.
    RECT outer;
    GetWindowRect(picture, &outer);
    EXPECT_EQ(outer.right - outer.left, 142);
    EXPECT_EQ(outer.bottom - outer.top, 73);
}

// The first line is long and wraps; the whole text must still fit in its control.
TEST(Dialogs, InfoCreditsFitTheirControl) {
    OpenDialog dialog(IDD_INFO);
    ASSERT_TRUE(dialog.window);
    HWND text = nullptr;
    for (HWND c = GetWindow(dialog.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassName(c) == "Static" && (GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT) text = c;
    ASSERT_TRUE(text);
    const std::wstring credits = WindowTextW(text);
    RECT client;
    GetClientRect(text, &client);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, client.right, 0};
    DrawTextW(dc, credits.c_str(), static_cast<int>(credits.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    EXPECT_LE(needed.right, client.right);
    EXPECT_LE(needed.bottom, client.bottom) << "the text needs " << needed.bottom << " pixels of " << client.bottom;
}

}  // namespace
}  // namespace restest
