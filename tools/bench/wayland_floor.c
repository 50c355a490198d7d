/* The floor of the Wayland program's benchmark: an overlay layer surface over the first output
 * that, every 50 ms, fills a whole buffer black and commits it damaged whole, as a saver that
 * draws each frame whole would. Runs for the given seconds.
 *   wayland-floor SECONDS */
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell-client-protocol.h"

/* Paints one overlay surface black from two shared-memory buffers until the given seconds are up.
   The listeners only record state in these file-level variables while main dispatches events, and
   main acts on it. Order matters: bind the globals, commit without a buffer, wait for the
   configure event that brings the size, then create buffers of that size. In the loop a commit
   marks a buffer held, and its release event frees it for the next frame. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct zwlr_layer_shell_v1* shell;
static struct wl_output* output;
static int width, height, configured;
/* One flag per buffer, 1 from its commit until on_release clears it; main must not write to a held
   buffer. */
static int held[2];

/* Runs during the roundtrip in main. The first output wins, and output may stay NULL, which leaves
   the choice to the compositor. The compositor is bound at version 4 because
   wl_surface_damage_buffer needs it. */
static void on_global(void* data, struct wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(iface, wl_compositor_interface.name) == 0) compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    if (strcmp(iface, wl_shm_interface.name) == 0) shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    if (strcmp(iface, zwlr_layer_shell_v1_interface.name) == 0) shell = wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 1);
    if (strcmp(iface, wl_output_interface.name) == 0 && output == NULL) output = wl_registry_bind(r, name, &wl_output_interface, 1);
}
static void on_remove(void* data, struct wl_registry* r, uint32_t name) { (void)data; (void)r; (void)name; }
static const struct wl_registry_listener registry_listener = {on_global, on_remove};

static void on_configure(void* data, struct zwlr_layer_surface_v1* s, uint32_t serial, uint32_t w, uint32_t h) {
    (void)data;
    zwlr_layer_surface_v1_ack_configure(s, serial);
    width = (int)w;
    height = (int)h;
    configured = 1;
}
static void on_closed(void* data, struct zwlr_layer_surface_v1* s) { (void)data; (void)s; exit(0); }
static const struct zwlr_layer_surface_v1_listener layer_listener = {on_configure, on_closed};

static void on_release(void* data, struct wl_buffer* b) { (void)b; *(int*)data = 0; }
static const struct wl_buffer_listener buffer_listener = {on_release};

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: wayland-floor SECONDS\n");
        return 2;
    }
    struct wl_display* d = wl_display_connect(NULL);
    if (d == NULL) return 1;
    struct wl_registry* r = wl_display_get_registry(d);
    wl_registry_add_listener(r, &registry_listener, NULL);
    wl_display_roundtrip(d);
    if (!compositor || !shm || !shell) return 1;
    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "plovatky-floor");
    zwlr_layer_surface_v1_add_listener(layer, &layer_listener, NULL);
    /* 15 joins the four edge bits 1, 2, 4 and 8; as no size is requested, the compositor sets it
       in the configure event. */
    zwlr_layer_surface_v1_set_anchor(layer, 15);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    /* This commit without a buffer asks for the first configure; attaching a buffer earlier is a
       protocol error. */
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(d) >= 0) {
    }
    /* Four bytes per pixel: at 1920 by 1080 one buffer is 8294400 bytes, which is also the offset
       of the second. */
    const size_t one = (size_t)width * height * 4;
    int fd = memfd_create("wayland-floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)(2 * one)) != 0) return 1;
    unsigned char* memory = mmap(NULL, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int)(2 * one));
    struct wl_buffer* buffers[2];
    for (int i = 0; i < 2; ++i) {
        buffers[i] = wl_shm_pool_create_buffer(pool, (int)(i * one), width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffers[i], &buffer_listener, &held[i]);
    }
    const long long end = now_ms() + 1000LL * atoi(argv[1]);
    long long next = now_ms();
    while (now_ms() < end) {
        /* Buffer 0 is preferred. If both are held, i is 1 and the test below skips this frame
           instead of waiting for a release. */
        const int i = held[0] ? 1 : 0;
        if (!held[i]) {
            memset(memory + i * one, 0, one);
            wl_surface_attach(surface, buffers[i], 0, 0);
            wl_surface_damage_buffer(surface, 0, 0, width, height);
            wl_surface_commit(surface);
            held[i] = 1;
        }
        /* The deadline moves in fixed steps, so one late frame does not push back the later ones. */
        next += 50;
        wl_display_flush(d);
        /* An event can end poll early, so the wait is worked out again: woken after 20 ms, it
           polls for the remaining 30. Dispatching here also delivers the buffer releases. */
        for (long long wait = next - now_ms(); wait > 0; wait = next - now_ms()) {
            struct pollfd p = {wl_display_get_fd(d), POLLIN, 0};
            if (poll(&p, 1, (int)wait) > 0 && wl_display_dispatch(d) < 0) return 1;
        }
    }
    wl_display_disconnect(d);
    return 0;
}
