// One run of the Wayland saver: its options, the connection and the globals it bound, one
// entry per output with its surface, buffers, frame and world, the main world and the input.
// Nothing of a run lives outside this struct.
#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "screens/screens.h"
#include "sim/trace_lines.h"
#include "sim/world.h"
#include "wayland/frame.h"
#include "wayland/options.h"

struct wl_shm;
struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct wp_viewport;
struct zwlr_layer_shell_v1;
struct xkb_context;
struct xkb_keymap;
struct zwlr_layer_surface_v1;
struct xdg_surface;
struct xdg_toplevel;

enum class Shell { none, layer, xdg };

// One output as the compositor describes it, and what the run puts on it.
struct Output {
    bool inUse = false;
    std::uint32_t name = 0;  // the registry's name of its wl_output
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    // As described: the place and size in the layout (logical pixels), the current mode's size
    // (its own pixels) and the whole scale wl_output gives.
    std::int32_t x = 0, y = 0, logicalWidth = 0, logicalHeight = 0;
    std::int32_t modeWidth = 0, modeHeight = 0, scale = 1;
    bool turned = false;        // a transform of a quarter turn: the mode's sides swap in the layout
    bool logicalKnown = false;  // xdg-output gave the logical size
    bool described = false;     // wl_output's done came

    // Its surface, of the shell the run took, and the size the compositor configured.
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    std::int32_t surfaceWidth = 0, surfaceHeight = 0;  // logical, as configured
    bool configured = false;
    bool focused = false;  // its surface has the keyboard
    std::int32_t pendingWidth = 0, pendingHeight = 0;  // a toplevel's size until its surface's configure
    bool surfaceClosed = false;                         // the compositor closed the layer surface
    bool closeRequested = false;                        // the compositor asked the toplevel to close
    wl_callback* frameCallback = nullptr;  // the compositor shows the surface: a frame may come

    // What it shows and how: its scale as a DPI, the part of which world, its own world.
    std::int32_t dpi = sim::baseDpi;
    screens::ScreenShows shows;
    bool hasOwnWorld = false;
    const struct Output* coverer = nullptr;  // a Covered output: the one whose picture it shows
    sim::World world;
    OutputFrame frame;

    // Set by the events, acted on after them: the layout must be worked out again.
    bool changed = false;
};

struct Run {
    Options options;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seatName = 0;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    Shell shell = Shell::none;

    Output outputs[screens::screensMax];
    bool layoutChanged = false;  // outputs came, went or changed: the worlds are fitted anew

    // The main world: the primary's, or the one spanning every output.
    sim::World mainWorld;
    bool mainStarted = false;
    std::int32_t mainWidth = 0, mainHeight = 0;
    std::uint32_t seed = 0;      // the run's seed, from which every world takes its own
    std::uint32_t startTick = 0;

    // Input: the keyboard's focus on any of our surfaces, the pointer's first place.
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;  // the keyboard's, to tell Enter by its symbol
    wl_pointer* pointer = nullptr;
    bool focusEverHeld = false;
    // The surface with the keyboard went with its output: the others ask for it anew, and
    // the focus rule waits until one has it.
    bool refocus = false;
    bool keysHeldAtEnter[256] = {};  // keys already down when the focus came: their release ends nothing
    bool pointerSeen = false;
    double pointerStartX = 0;  // in the layout's logical pixels
    Output* pointerOutput = nullptr;

    sim::TraceLines trace;   // the test aids' output

    bool stopping = false;   // a stop rule fired: the run ends at the loop's next turn
    bool connectionLost = false;
};

// The run's output entry for a surface of ours, or null.
Output* OutputOfSurface(Run& run, wl_surface* surface);
