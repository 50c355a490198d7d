/* The tests' pointer: a virtual pointer on the compositor's seat, driven by lines on stdin
   ("move DX DY", "abs X Y WIDTH HEIGHT", "press BUTTON", "release BUTTON"); each line is
   answered "ok" once the compositor has taken it. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-client-protocol.h"

/* Turns text commands into pointer events on a Wayland seat. The registry callbacks fill these two
   globals during the first roundtrip in main, which then creates one virtual pointer and prints
   "ready". From there each recognised line becomes one request, closed by a frame and a roundtrip
   before its answer goes out, so a test that waits for the answer never runs ahead of the
   compositor. */
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        /* Version 1 is the lowest a global can have, so this bind works whatever version is
           announced. */
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        /* The first seat announced wins; later ones are left unbound. */
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

/* Static because libwayland keeps the pointer to the listener instead of copying it. */
static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    /* Milliseconds cut to 32 bits, as the protocol's timestamps are: 12 s and 345678901 ns give
       12345. The value wraps after about 49.7 days. */
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "virtual_pointer: no display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (manager == NULL) {
        fprintf(stderr, "virtual_pointer: the compositor has no virtual pointers\n");
        return 1;
    }
    /* The protocol lets the seat be NULL, so only the manager is checked above. */
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin) != NULL) {
        double dx = 0, dy = 0;
        unsigned x = 0, y = 0, w = 0, h = 0, button = 0;
        /* Each pattern must convert all its numbers: "move 5" yields 1, matches no later pattern
           and ends as "bad". */
        if (sscanf(line, "move %lf %lf", &dx, &dy) == 2) {
            zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
        } else if (sscanf(line, "abs %u %u %u %u", &x, &y, &w, &h) == 4) {
            /* The position is a fraction of the given extent: "abs 50 0 200 100" points a quarter
               of the way across, at the top. */
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
        } else if (sscanf(line, "press %u", &button) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
        } else if (sscanf(line, "release %u", &button) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            printf("bad\n");
            fflush(stdout);
            /* Skips the frame and the roundtrip, since nothing was sent. */
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        /* A negative result means the connection is lost; the program then ends without answering
           the line. */
        if (wl_display_roundtrip(display) < 0) return 1;
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
