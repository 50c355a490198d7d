// The usage text of a command line laid out alike in every tool: a synopsis of bracketed items
// wrapped under the program's name, and one line per option with its words in one column.
#pragma once

#include <cstdio>

namespace config {

// The synopsis being printed: items go on the line while it stays within the width.
struct Synopsis {
    std::FILE* out;
    int indent;     // the width of "usage: NAME": each item follows a blank
    int column;     // where the line ends so far
    bool inChoice;  // the last item is joined to the next by " | "
};

// Starts "usage: NAME" on out.
Synopsis StartSynopsis(std::FILE* out, const char* program);
// One item, "[-name VALUE]", after a blank or, past the width, on a new line under the first
// item. With orNext it is joined to the next by " | " within one bracket.
void AddSynopsisItem(Synopsis& s, const char* dashes, const char* name, const char* valueName, bool orNext);
// A use of its own, "NAME -name", on a line of its own under the program's name.
void AddSynopsisLine(Synopsis& s, const char* program, const char* dashes, const char* name);
// Ends the synopsis' last line.
void EndSynopsis(Synopsis& s);

// "  -name VALUE   text": the text in its column, at least two blanks after a long option.
void PrintOptionLine(std::FILE* out, const char* dashes, const char* name, const char* valueName, const char* text);

// The line of each setting that has a command-line name: its words and its default, from its row.
void PrintSettingOptionLines(std::FILE* out, const char* dashes);

// What every setting's value is called in a usage.
extern const char settingValueName[];

}  // namespace config
