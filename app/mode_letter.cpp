// Picks the mode letter out of the command-line text; the caller compares it case-sensitively.
#include "app/mode_letter.h"

char ModeLetter(const char* text) {
    if (text[0] == '\0') return ' ';
    // Only one switch character is skipped: "//c" runs full screen, "/" gives the terminator.
    if (text[0] == '-' || text[0] == '/') ++text;
    return text[0];
}
