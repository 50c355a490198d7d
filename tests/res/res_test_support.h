// Shared helpers of the resource tests: the raw bytes of a resource of this module,
// pixels read back from a bitmap, and a parsed dialog template.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resource_languages.h"

namespace restest {

constexpr WORD czech = testsupport::czechLanguage;
constexpr WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);  // 0, the manifest's

// The bytes of resource (type, number) in the language (Czech unless told); empty when there is none.
std::span<const BYTE> ResourceBytes(LPCSTR type, int number, WORD language = czech);

// All pixels of a bitmap as COLORREFs, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};
Pixels ReadPixels(HBITMAP bitmap);

// An expected picture from rows of characters and what each character stands for.
struct Legend {
    char key;
    COLORREF colour;
};
Pixels PictureFromRows(std::span<const char* const> rows, std::span<const Legend> legend);

// The info picture as described: seven bubbles on black, 142 x 73.
Pixels InfoPicture();

// The first (x, y) where two pictures differ, as a readable message; empty when equal.
std::string FirstDifference(const Pixels& actual, const Pixels& expected);

// A name-or-number field of a dialog template.
struct NameOrId {
    int ordinal = -1;  // -1: a name (possibly empty) follows in text
    std::wstring text;
    bool operator==(const NameOrId&) const = default;
};
inline NameOrId Ordinal(int n) { return {n, {}}; }
inline NameOrId Text(const wchar_t* s) { return {-1, s}; }

struct TemplateItem {
    DWORD helpId = 0, exStyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    NameOrId windowClass, text;
    WORD extraBytes = 0;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0, exStyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu, windowClass;
    std::wstring caption;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::wstring face;
    std::vector<TemplateItem> items;
    size_t bytesRead = 0;  // where the last item ended
    bool malformed = false;
};

// Reads a plain or extended dialog template the way the dialog manager does.
DialogTemplate ParseDialogTemplate(std::span<const BYTE> bytes);

}  // namespace restest
