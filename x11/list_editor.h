// plovatky -add-to-xscreensaver: one line for the program in the programs list of the
// user's ~/.xscreensaver, every other byte of the file kept.
#pragma once

// Reads $HOME/.xscreensaver (at the end of its links, which stay as they are) and, unless the
// program is listed already, writes that file with one more line first in its last programs:
// (or a programs: list of that line at the end, when the file has none), through a fresh file
// beside it renamed over it, the old bytes kept in the first free one of ~/.xscreensaver.bak,
// .bak.1, .bak.2, ... Says what it did on stdout, in one line; 0 when the program is listed
// afterwards (enabled or not). 1 with one line on stderr, and nothing changed, when there is
// no file, it is no regular file, cannot be read or written, is not in XScreenSaver's
// settings format, or when XScreenSaver could not run the program from where it is in every
// mode (a blank or a shell character in its path).
int AddToXscreensaver();
