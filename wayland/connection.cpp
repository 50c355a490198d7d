// The registry: which globals the run binds, at which versions.
#include "wayland/connection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "wayland/input.h"
#include "wayland/outputs.h"
#include "wlr-layer-shell-client-protocol.h"
#include "xdg-output-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Connects to the compositor, collects its globals in the Run, chooses the shell and at the end
// releases it all. OpenConnection comes first: its roundtrips let OnGlobal fill the pointers that
// ChooseShell then tests. Each global is bound at the lower of the offered and the wanted version,
// since asking for more than is offered is a protocol error: a seat offered at 7 is bound at 5,
// one offered at 3 stays at 3. CloseConnection copes with a partly filled Run, so it also suits a
// failed start.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    const std::uint32_t version = offered < wanted ? offered : wanted;
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// The compositor pings to see whether the client still responds; without the pong it may treat the
// program as hung.
const xdg_wm_base_listener wmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Called once for each global, also for those that appear after start-up. An older wl_compositor
// is not bound, so its pointer stays null and OpenConnection reports it.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    Run& run = *static_cast<Run*>(data);
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface)) {
        // damage_buffer needs version 4.
        if (version >= 4) run.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface)) {
        run.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is(wl_seat_interface) && run.seat == nullptr) {
        // Only the first seat is used. Its registry name is kept because a removal event carries
        // nothing but that number.
        run.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        run.seatName = name;
        ListenToSeat(run);
    } else if (is(zwlr_layer_shell_v1_interface)) {
        run.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 3);
    } else if (is(xdg_wm_base_interface)) {
        run.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(run.wmBase, &wmBaseListener, &run);
    } else if (is(zxdg_output_manager_v1_interface)) {
        run.outputManager =
            Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    } else if (is(wp_viewporter_interface)) {
        run.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is(wl_output_interface)) {
        AddOutput(run, name, version);
    }
}

void OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    // The name may belong to any kind of global, not just an output.
    RemoveOutput(*static_cast<Run*>(data), name);
}

const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

// Maps a surface back to its output. Slots not in use are skipped, as a surface pointer left in
// one could match by chance. Null when there is no match.
Output* OutputOfSurface(Run& run, wl_surface* surface) {
    if (surface == nullptr) return nullptr;
    for (Output& o : run.outputs) {
        if (o.inUse && o.surface == surface) return &o;
    }
    return nullptr;
}

bool OpenConnection(Run& run, char* error, int errorSize) {
    // Without this check wl_display_connect would fall back to wayland-0 when the variable is
    // unset. Here the name serves only the check and the message.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        std::snprintf(error, errorSize, "plovatky-wayland: no Wayland display: WAYLAND_DISPLAY is not set");
        return false;
    }
    run.display = wl_display_connect(nullptr);
    if (run.display == nullptr) {
        std::snprintf(error, errorSize, "plovatky-wayland: cannot connect to the Wayland display '%s'", name);
        return false;
    }
    run.registry = wl_display_get_registry(run.display);
    // The listener has to be in place before the first roundtrip, which delivers the globals.
    wl_registry_add_listener(run.registry, &registryListener, &run);
    // The globals, then what the outputs and the seat say of themselves.
    if (wl_display_roundtrip(run.display) < 0 || wl_display_roundtrip(run.display) < 0) {
        std::snprintf(error, errorSize, "plovatky-wayland: the compositor went away");
        return false;
    }
    // These two are required in any case; the shells are left to ChooseShell, and the other
    // globals may be missing.
    if (run.compositor == nullptr || run.shm == nullptr) {
        std::snprintf(error, errorSize, "plovatky-wayland: the compositor offers no wl_compositor 4 or no wl_shm");
        return false;
    }
    return true;
}

bool ChooseShell(Run& run, char* error, int errorSize) {
    // A test aid: the toplevels under a compositor that has the layer shell too.
    const char* wanted = std::getenv("PLOVATKY_WAYLAND_SHELL");
    // Only the exact value xdg has an effect; anything else leaves the layer shell preferred.
    const bool xdgWanted = wanted != nullptr && std::strcmp(wanted, "xdg") == 0;
    if (run.layerShell != nullptr && !xdgWanted) {
        run.shell = Shell::layer;
    } else if (run.wmBase != nullptr) {
        run.shell = Shell::xdg;
    } else {
        std::snprintf(error, errorSize, "plovatky-wayland: the compositor offers neither wlr-layer-shell nor xdg-shell");
        return false;
    }
    if (run.options.verbose) {
        std::fprintf(stderr, "%s\n",
                     run.shell == Shell::layer
                         ? "plovatky-wayland: wlr-layer-shell: an overlay surface on each output"
                         : "plovatky-wayland: no wlr-layer-shell: an xdg-shell toplevel full screen on each output");
    }
    // Covers the outputs found while connecting, now that run.shell is set. Those not yet
    // described are passed over.
    for (Output& o : run.outputs) {
        if (o.inUse && o.described) CoverOutput(run, o);
    }
    return true;
}

void CloseConnection(Run& run) {
    // A null display means never connected or already closed, so a second call does nothing.
    if (run.display == nullptr) return;
    // Outputs and input go first, while the globals they were made from still exist.
    for (Output& o : run.outputs) {
        if (o.inUse) DropOutput(run, o);
    }
    CloseInput(run);
    if (run.viewporter != nullptr) wp_viewporter_destroy(run.viewporter);
    if (run.outputManager != nullptr) zxdg_output_manager_v1_destroy(run.outputManager);
    // Before version 3 the layer shell has no destroy request: the proxy alone goes.
    if (run.layerShell != nullptr && wl_proxy_get_version(reinterpret_cast<wl_proxy*>(run.layerShell)) >= 3) {
        zwlr_layer_shell_v1_destroy(run.layerShell);
    } else if (run.layerShell != nullptr) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(run.layerShell));
    }
    if (run.wmBase != nullptr) xdg_wm_base_destroy(run.wmBase);
    // The release request exists from version 5 on; for an older seat only the local proxy is
    // destroyed.
    if (run.seat != nullptr && wl_seat_get_version(run.seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(run.seat);
    } else if (run.seat != nullptr) {
        wl_seat_destroy(run.seat);
    }
    if (run.shm != nullptr) wl_shm_destroy(run.shm);
    if (run.compositor != nullptr) wl_compositor_destroy(run.compositor);
    wl_registry_destroy(run.registry);
    // Sends the queued destroy and release requests before the connection closes.
    wl_display_flush(run.display);
    wl_display_disconnect(run.display);
    run.display = nullptr;
}
