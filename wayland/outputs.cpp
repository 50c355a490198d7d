// An output's description and its surface: an overlay layer surface anchored to every edge
// that takes the keyboard, or a toplevel made full screen on it.
#include "wayland/outputs.h"

#include <cstdio>

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-client-protocol.h"
#include "xdg-output-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Turns each wl_output global into an entry of run.outputs and keeps a surface on it. AddOutput
// binds the global, the description events fill the entry, and done marks it described and
// changed. CoverOutput then makes the surface and commits it empty; the configure event that
// answers brings the size and sets configured, after which the output can be drawn on. The
// callbacks mostly record what came and raise flags in the entry, leaving the larger work to code
// outside them. DropSurface is the common teardown for a renewed surface and a removed output.
constexpr char surfaceNamespace[] = "plovatky";

// Every listener here is given the entry's address as its data, so an entry must stay at its place
// in run.outputs as long as its proxies live.
Output& OutputOf(void* data) {
    return *static_cast<Output*>(data);
}

void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t transform) {
    Output& o = OutputOf(data);
    // 90 and 270 degrees, flipped or not, are the odd transforms.
    o.turned = (transform & 1) != 0;
    // xdg-output's logical place is the one to go by when there is one.
    if (!o.logicalKnown) {
        // Once logicalKnown is set, a later geometry event leaves the place alone, so the two
        // sources may report in either order.
        o.x = x;
        o.y = y;
    }
}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    // An output may list several modes; the current one counts. Its size is in the panel's pixels
    // before the transform: a 1920x1080 panel turned by 90 degrees still reports 1920x1080, which
    // is why turned is kept beside it.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    Output& o = OutputOf(data);
    o.modeWidth = width;
    o.modeHeight = height;
}

void OnDone(void* data, wl_output*) {
    Output& o = OutputOf(data);
    // The other description events only store values; done closes the batch, so nobody acts on a
    // half-updated description.
    o.described = true;
    o.changed = true;
}

void OnScale(void* data, wl_output*, std::int32_t factor) {
    OutputOf(data).scale = factor > 0 ? factor : 1;
}

// These two events begin with version 4 and AddOutput binds 3 at most. The slots are filled all
// the same, since libwayland aborts on an event whose handler is null.
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Output& o = OutputOf(data);
    o.x = x;
    o.y = y;
    o.logicalKnown = true;
}

void OnLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    Output& o = OutputOf(data);
    o.logicalWidth = width;
    o.logicalHeight = height;
    o.logicalKnown = true;
}

// From version 3 wl_output's done closes each change; before, xdg-output's own done does.
void OnXdgDone(void* data, zxdg_output_v1* x) {
    // OnDone doesn't read its second parameter, so null will do.
    if (zxdg_output_v1_get_version(x) < 3) OnDone(data, nullptr);
}

void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                   OnXdgDescription};

// Both shells end here. With a logical size of 1920x1080, a configure of 0x0 gives 1920x1080, and
// a repeat of that size raises no new change. DropSurface clears configured, so a new surface's
// first configure counts as a change even at the old size.
void Configured(Output& o, std::uint32_t width, std::uint32_t height) {
    // A size of 0 leaves it to us: the output's own.
    const std::int32_t w = width > 0 ? static_cast<std::int32_t>(width) : o.logicalWidth;
    const std::int32_t h = height > 0 ? static_cast<std::int32_t>(height) : o.logicalHeight;
    if (!o.configured || w != o.surfaceWidth || h != o.surfaceHeight) o.changed = true;
    o.surfaceWidth = w;
    o.surfaceHeight = h;
    o.configured = true;
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height) {
    // The protocol wants the serial acknowledged before the commit that answers this configure.
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    Configured(OutputOf(data), width, height);
}

// The compositor took the surface away (its output is going): it is made again if the output stays.
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
    // Only flags are set: the proxies live on until RenewSurface or DropOutput destroys them,
    // while the cleared configured already makes Drawable false.
    Output& o = OutputOf(data);
    o.configured = false;
    o.surfaceClosed = true;
    o.changed = true;
}

const zwlr_layer_surface_v1_listener layerListener = {OnLayerConfigure, OnLayerClosed};

// The toplevel's size is only half of a configure: it waits here until the xdg_surface's
// configure, which follows it, closes the sequence.
void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    Output& o = OutputOf(data);
    o.pendingWidth = width;
    o.pendingHeight = height;
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    OutputOf(data).closeRequested = true;
}

void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                OnToplevelCapabilities};

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    Output& o = OutputOf(data);
    // Converted as it stands, a negative size would become a huge unsigned one (-1 gives
    // 4294967295); as 0 it means the output's own size.
    Configured(o, static_cast<std::uint32_t>(o.pendingWidth > 0 ? o.pendingWidth : 0),
               static_cast<std::uint32_t>(o.pendingHeight > 0 ? o.pendingHeight : 0));
}

const xdg_surface_listener xdgSurfaceListener = {OnXdgSurfaceConfigure};

// Role objects go before the wl_surface, and the toplevel before its xdg_surface, as the protocol
// demands. The nulls make a second call harmless and let CoverOutput start anew. The frame is not
// touched, so it outlives a renewed surface.
void DropSurface(Output& o) {
    if (o.frameCallback != nullptr) wl_callback_destroy(o.frameCallback);
    if (o.viewport != nullptr) wp_viewport_destroy(o.viewport);
    if (o.layerSurface != nullptr) zwlr_layer_surface_v1_destroy(o.layerSurface);
    if (o.toplevel != nullptr) xdg_toplevel_destroy(o.toplevel);
    if (o.xdgSurface != nullptr) xdg_surface_destroy(o.xdgSurface);
    if (o.surface != nullptr) wl_surface_destroy(o.surface);
    o.frameCallback = nullptr;
    o.viewport = nullptr;
    o.layerSurface = nullptr;
    o.toplevel = nullptr;
    o.xdgSurface = nullptr;
    o.surface = nullptr;
    o.configured = false;
}

}  // namespace

bool AddOutput(Run& run, std::uint32_t name, std::uint32_t version) {
    for (Output& o : run.outputs) {
        if (o.inUse) continue;
        // The slot may have served an earlier output; nothing of that one may remain.
        o = Output{};
        o.inUse = true;
        o.name = name;
        // Binds no higher than what is offered and what the listener needs: an offer of 4 gives 3,
        // an offer of 2 stays 2.
        o.output = static_cast<wl_output*>(
            wl_registry_bind(run.registry, name, &wl_output_interface, version < 3 ? version : 3));
        wl_output_add_listener(o.output, &outputListener, &o);
        // Without the manager the place stays the one from wl_output's geometry.
        if (run.outputManager != nullptr) {
            o.xdgOutput = zxdg_output_manager_v1_get_xdg_output(run.outputManager, o.output);
            zxdg_output_v1_add_listener(o.xdgOutput, &xdgOutputListener, &o);
        }
        return true;
    }
    return false;
}

// The frame and the proxies must go before the entry is reset, since the reset loses their
// pointers. It also clears inUse, which frees the slot for AddOutput.
void DropOutput(Run& run, Output& o) {
    DropSurface(o);
    CloseFrame(o.frame);
    if (o.xdgOutput != nullptr) zxdg_output_v1_destroy(o.xdgOutput);
    if (o.output != nullptr) {
        // Release tells the compositor that the output is no longer used; before version 3 there
        // is no such request, and only the local proxy can be destroyed.
        if (wl_output_get_version(o.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(o.output);
        } else {
            wl_output_destroy(o.output);
        }
    }
    // The slot can be taken by another output later, so a pointer left here would name the wrong
    // one.
    if (run.pointerOutput == &o) run.pointerOutput = nullptr;
    o = Output{};
    run.layoutChanged = true;
}

void RemoveOutput(Run& run, std::uint32_t name) {
    for (Output& o : run.outputs) {
        if (!o.inUse || o.name != name) continue;
        // Has to be read before DropOutput, which resets focused with the rest of the entry.
        if (o.focused) {
            // Not another window's doing: the keyboard is asked for again on the other outputs.
            if (run.options.verbose) std::fprintf(stderr, "plovatky-wayland: the keyboard went with its output\n");
            run.focusEverHeld = false;
            run.refocus = true;
        }
        DropOutput(run, o);
    }
}

// Toplevels are passed over, as xdg-shell has no request for the keyboard. The interactivity is
// pending state, so it takes effect only with the commit.
void AskForKeyboard(Run& run) {
    run.refocus = false;
    for (Output& o : run.outputs) {
        if (!o.inUse || o.layerSurface == nullptr) continue;
        zwlr_layer_surface_v1_set_keyboard_interactivity(o.layerSurface,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        wl_surface_commit(o.surface);
    }
}

// The old surface must go first: CoverOutput returns at once while surface is set.
void RenewSurface(Run& run, Output& o) {
    DropSurface(o);
    o.surfaceClosed = false;
    CoverOutput(run, o);
}

void CoverOutput(Run& run, Output& o) {
    if (run.shell == Shell::none || o.surface != nullptr) return;
    o.surface = wl_compositor_create_surface(run.compositor);
    if (run.viewporter != nullptr) o.viewport = wp_viewporter_get_viewport(run.viewporter, o.surface);
    if (run.shell == Shell::layer) {
        o.layerSurface = zwlr_layer_shell_v1_get_layer_surface(run.layerShell, o.surface, o.output,
                                                               ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, surfaceNamespace);
        zwlr_layer_surface_v1_add_listener(o.layerSurface, &layerListener, &o);
        zwlr_layer_surface_v1_set_anchor(o.layerSurface,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // 0 by 0 lets the compositor choose the size. The protocol allows this only with opposite
        // edges anchored, so it depends on the anchors set above.
        zwlr_layer_surface_v1_set_size(o.layerSurface, 0, 0);
        // Over the panels too: no other surface's exclusive zone moves it.
        zwlr_layer_surface_v1_set_exclusive_zone(o.layerSurface, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(o.layerSurface,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        o.xdgSurface = xdg_wm_base_get_xdg_surface(run.wmBase, o.surface);
        xdg_surface_add_listener(o.xdgSurface, &xdgSurfaceListener, &o);
        o.toplevel = xdg_surface_get_toplevel(o.xdgSurface);
        xdg_toplevel_add_listener(o.toplevel, &toplevelListener, &o);
        xdg_toplevel_set_title(o.toplevel, "Plovatky");
        xdg_toplevel_set_app_id(o.toplevel, "plovatky-wayland");
        xdg_toplevel_set_fullscreen(o.toplevel, o.output);
    }
    // The first commit has no buffer: the compositor answers with the size.
    wl_surface_commit(o.surface);
    if (run.options.verbose) {
        std::fprintf(stderr, "plovatky-wayland: output %u at %d,%d, %dx%d logical, %dx%d pixels\n", o.name, o.x, o.y,
                     o.logicalWidth, o.logicalHeight, o.modeWidth, o.modeHeight);
    }
}
