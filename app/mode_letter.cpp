// Picks the mode letter out of the command-line text; the caller compares it case-sensitively.
#include "app/mode_letter.h"

wchar_t ModeLetter(const wchar_t* text) {
    if (text[0] == L'\0') return L' ';
    // Only one switch character is skipped: "//c" runs full screen, "/" gives the terminator.
    if (text[0] == L'-' || text[0] == L'/') ++text;
    return text[0];
}
