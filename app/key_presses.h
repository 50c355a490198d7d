// Which keys the full-screen window itself has seen pressed during this run, so that a release
// whose press went to another window (the info dialog's Escape) does not end the saver.
#pragma once

#include <windows.h>

// Forgets every press: a new run has seen none.
void ForgetKeyPresses();
// Notes that the full-screen window received the press of this virtual-key code.
void NoteKeyPress(WPARAM key);
// Whether the full-screen window received this key's press since its last release; forgets it.
bool TakeKeyPress(WPARAM key);
