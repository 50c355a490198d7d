// One flag per virtual-key code, set by a press to the full-screen window, cleared by its release.
#include "app/key_presses.h"

namespace {

constexpr WPARAM keyCodeCount = 256;

bool keyPressed[keyCodeCount] = {};

}  // namespace

void ForgetKeyPresses() {
    for (bool& pressed : keyPressed) pressed = false;
}

void NoteKeyPress(WPARAM key) {
    // Virtual-key codes fit in a byte; anything larger is no key and is not noted.
    if (key < keyCodeCount) keyPressed[key] = true;
}

bool TakeKeyPress(WPARAM key) {
    if (key >= keyCodeCount) return false;
    const bool pressed = keyPressed[key];
    keyPressed[key] = false;
    return pressed;
}
