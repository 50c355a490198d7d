// The one-letter run mode at the start of the saver's command-line text.
#pragma once

// The letter after one optional leading '-' or '/'; a blank for empty text.
// Reads at most the first two characters.
wchar_t ModeLetter(const wchar_t* text);
