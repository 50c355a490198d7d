// Prints the synopsis and the option lines of a usage text.
#include "config/option_usage.h"

#include <cstring>

#include "config/setting_rows.h"

namespace config {

namespace {

constexpr int synopsisWidth = 90;
constexpr int textColumn = 16;  // where an option line's words start
constexpr int minimumGap = 2;

// The value's length includes the blank that parts it from the name: "-", "count" and "N" make 1 +
// 5 + 2 = 8.
int ItemLength(const char* dashes, const char* name, const char* valueName) {
    const int value = valueName != nullptr ? 1 + static_cast<int>(std::strlen(valueName)) : 0;
    return static_cast<int>(std::strlen(dashes) + std::strlen(name)) + value;
}

}  // namespace

const char settingValueName[] = "N";

// fprintf returns the characters written, so the indent is measured from the printed text: 11 for
// a program called "tool".
Synopsis StartSynopsis(std::FILE* out, const char* program) {
    const int indent = std::fprintf(out, "usage: %s", program);
    return {out, indent, indent, false};
}

void AddSynopsisItem(Synopsis& s, const char* dashes, const char* name, const char* valueName, bool orNext) {
    const char* gap = valueName != nullptr ? " " : "";
    const char* value = valueName != nullptr ? valueName : "";
    if (s.inChoice) {
        s.column += std::fprintf(s.out, " | %s%s%s%s", dashes, name, gap, value);
    } else {
        // A new line only between items, not within a run of alternatives.
        const int length = 1 + ItemLength(dashes, name, valueName) + 2;
        // The length adds the leading blank and both brackets, so an item of 8 takes 11 columns:
        // it still fits from column 79 and wraps from 80. The first item stays put however long,
        // since a new line would start at the same column.
        if (s.column != s.indent && s.column + length > synopsisWidth) {
            // The line break is counted by fprintf but takes no column, hence the - 1.
            s.column = std::fprintf(s.out, "\n%*s", s.indent, "") - 1;
        }
        s.column += std::fprintf(s.out, " [%s%s%s%s", dashes, name, gap, value);
    }
    s.inChoice = orNext;
    // The bracket stays open while alternatives follow, so the last one of a run must pass orNext
    // false.
    if (!orNext) s.column += std::fprintf(s.out, "]");
}

// Leaves s.column alone, so it belongs after the last item.
void AddSynopsisLine(Synopsis& s, const char* program, const char* dashes, const char* name) {
    const int before = s.indent - static_cast<int>(std::strlen(program));
    std::fprintf(s.out, "\n%*s%s %s%s", before, "", program, dashes, name);
}

void EndSynopsis(Synopsis& s) {
    std::fputc('\n', s.out);
}

void PrintOptionLine(std::FILE* out, const char* dashes, const char* name, const char* valueName, const char* text) {
    const int length = ItemLength(dashes, name, valueName);
    // The two leading blanks count towards the column: length 8 gets a gap of 6, 12 is the longest
    // that still lines up, and 13 pushes its text to column 17.
    const int gap = length + minimumGap <= textColumn - 2 ? textColumn - 2 - length : minimumGap;
    std::fprintf(out, "  %s%s%s%s%*s%s\n", dashes, name, valueName != nullptr ? " " : "",
                 valueName != nullptr ? valueName : "", gap, "", text);
}

void PrintSettingOptionLines(std::FILE* out, const char* dashes) {
    for (const SettingRow& row : settingRows) {
        // Must come before the formatting: a row without an option name has null help and note
        // too.
        if (row.optionName == nullptr) continue;
        char text[160];
        std::snprintf(text, sizeof text, "%s (default %d%s)", row.optionHelp, row.defaultValue, row.defaultNote);
        PrintOptionLine(out, dashes, row.optionName, settingValueName, text);
    }
}

}  // namespace config
