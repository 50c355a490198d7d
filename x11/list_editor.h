// plovatky -add-to-xscreensaver: one line for the program in the programs list of the
// user's ~/.xscreensaver, every other byte of the file kept.
#pragma once

#include <string>

// Reads $HOME/.xscreensaver and, unless the program is listed already, writes the file with
// one more line first in programs: (or a programs: list of that line at the end, when the file
// has none), through a new file renamed over the old one, the old one kept as
// ~/.xscreensaver.bak. Says what it did on stdout; 0 when the program is listed afterwards,
// 1 with a message on stderr when there is no file, it cannot be read or written, or it is
// not in XScreenSaver's settings format (then nothing is changed).
int AddToXscreensaver();

// The edit itself, on the file's bytes: the new bytes into edited; false when the text is not
// in XScreenSaver's format (why into problem). listed: the program is already there (edited
// is then the text itself).
bool AddProgramLine(const std::string& text, const std::string& command, std::string& edited, bool& listed,
                    std::string& problem);
