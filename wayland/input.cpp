// Keyboard and pointer events: only releases and sideways moves end the run.
#include "wayland/input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>
#include <cstdio>

namespace {

// Sideways distance from the first position at which the pointer ends the run, in logical pixels.
constexpr double stopDistance = 5;

Run& RunOf(void* data) {
    return *static_cast<Run*>(data);
}

void Stop(Run& run, const char* why) {
    if (!run.stopping && run.options.verbose) std::fprintf(stderr, "plovatky-wayland: ends: %s\n", why);
    run.stopping = true;
}

// The keyboard's keymap, for telling Enter by its symbol as Windows tells it by its virtual key:
// a virtual keyboard may give it any code.
void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
    Run& run = RunOf(data);
    if (run.keymap != nullptr) xkb_keymap_unref(run.keymap);
    run.keymap = nullptr;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && run.xkb != nullptr) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            run.keymap = xkb_keymap_new_from_string(run.xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    close(fd);
}

// Enter on the main block or the keypad: by its symbol, or by its code without a keymap.
bool IsEnter(const Run& run, std::uint32_t key) {
    if (run.keymap == nullptr) return key == KEY_ENTER || key == KEY_KPENTER;
    const xkb_keysym_t* syms = nullptr;
    // Evdev codes are the keymap's less 8.
    const int n = xkb_keymap_key_get_syms_by_level(run.keymap, key + 8, 0, 0, &syms);
    for (int i = 0; i < n; ++i) {
        if (syms[i] == XKB_KEY_Return || syms[i] == XKB_KEY_KP_Enter) return true;
    }
    return false;
}

void OnKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array* keys) {
    Run& run = RunOf(data);
    Output* o = OutputOfSurface(run, surface);
    if (o == nullptr) return;
    o->focused = true;
    if (!run.focusEverHeld && run.options.verbose) std::fprintf(stderr, "plovatky-wayland: keyboard focus\n");
    if (!run.focusEverHeld) {
        // Keys already down when the focus first came were not pressed over the saver.
        for (const std::uint32_t* key = static_cast<const std::uint32_t*>(keys->data);
             reinterpret_cast<const char*>(key) < static_cast<const char*>(keys->data) + keys->size; ++key) {
            if (*key < sizeof run.keysHeldAtEnter) run.keysHeldAtEnter[*key] = true;
        }
    }
    run.focusEverHeld = true;
}

void OnKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    // A surface already gone comes as null: its output's entry was cleared with it.
    if (Output* o = OutputOfSurface(RunOf(data), surface)) o->focused = false;
}

void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    Run& run = RunOf(data);
    const bool heldBefore = key < sizeof run.keysHeldAtEnter && run.keysHeldAtEnter[key];
    if (key < sizeof run.keysHeldAtEnter) run.keysHeldAtEnter[key] = false;
    if (state != WL_KEYBOARD_KEY_STATE_RELEASED || heldBefore) return;
    // Enter's release never ends the run, on the main block or the keypad.
    if (IsEnter(run, key)) return;
    Stop(run, "a key was let go");
}

void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                               OnKey,    OnModifiers,     OnRepeatInfo};

// The pointer's place in the layout, across the outputs' surfaces.
void PointerAt(Run& run, wl_fixed_t sx) {
    if (run.pointerOutput == nullptr) return;
    const double x = run.pointerOutput->x + wl_fixed_to_double(sx);
    if (!run.pointerSeen) {
        run.pointerSeen = true;
        run.pointerStartX = x;
        if (run.options.verbose) std::fprintf(stderr, "plovatky-wayland: pointer first at x %.2f\n", x);
        return;
    }
    if (std::fabs(x - run.pointerStartX) >= stopDistance) Stop(run, "the pointer moved sideways");
}

void OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t sx,
                    wl_fixed_t) {
    Run& run = RunOf(data);
    run.pointerOutput = OutputOfSurface(run, surface);
    // No cursor over the saver.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    PointerAt(run, sx);
}

void OnPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    RunOf(data).pointerOutput = nullptr;
}

void OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t sx, wl_fixed_t) {
    PointerAt(RunOf(data), sx);
}

void OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
    Run& run = RunOf(data);
    // A click over any output acts on the main world, as over the primary; the right button
    // opens nothing here.
    if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_RELEASED) run.mainWorld.testOverlayOn ^= 1;
}

void OnAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void OnAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

const wl_pointer_listener pointerListener = {OnPointerEnter, OnPointerLeave, OnMotion,     OnButton,      OnAxis,
                                             OnFrame,        OnAxisSource,   OnAxisStop,   OnAxisDiscrete, OnAxisValue120};

void ReleaseKeyboard(Run& run) {
    if (run.keyboard == nullptr) return;
    wl_keyboard_release(run.keyboard);
    run.keyboard = nullptr;
    // With no keyboard there is no focus to lose; a keyboard that comes back brings it anew.
    for (Output& o : run.outputs) o.focused = false;
    run.focusEverHeld = false;
}

void ReleasePointer(Run& run) {
    if (run.pointer == nullptr) return;
    wl_pointer_release(run.pointer);
    run.pointer = nullptr;
    run.pointerOutput = nullptr;
}

void OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    Run& run = RunOf(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && run.keyboard == nullptr) {
        run.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(run.keyboard, &keyboardListener, &run);
    } else if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
        ReleaseKeyboard(run);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && run.pointer == nullptr) {
        run.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(run.pointer, &pointerListener, &run);
    } else if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
        ReleasePointer(run);
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {OnCapabilities, OnSeatName};

}  // namespace

void ListenToSeat(Run& run) {
    if (run.xkb == nullptr) run.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(run.seat, &seatListener, &run);
}

void CloseInput(Run& run) {
    ReleaseKeyboard(run);
    ReleasePointer(run);
    if (run.keymap != nullptr) xkb_keymap_unref(run.keymap);
    if (run.xkb != nullptr) xkb_context_unref(run.xkb);
    run.keymap = nullptr;
    run.xkb = nullptr;
}

void CheckFocus(Run& run) {
    if (!run.focusEverHeld) return;
    for (const Output& o : run.outputs) {
        if (o.inUse && o.focused) return;
    }
    Stop(run, "the keyboard went to another window");
}
