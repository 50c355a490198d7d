// Fitting the worlds: the screens' rule applied to the outputs with surfaces.
#include "wayland/worlds.h"

#include <time.h>
#include <wayland-client.h>

#include <cstdio>

#include "picture/scale.h"
#include "sim/modes.h"
#include "sim/run.h"
#include "sim/step.h"
#include "viewporter-client-protocol.h"
#include "wayland/outputs.h"

namespace {

// The steps of a world's start-up: the run's settings, a seed, the run's clock.
struct WorldStart {
    const Run& run;
    // Starting every world goes through these fields: the three functions below get the same
    // WorldStart, so what differs between worlds is the seed passed in, while settings and start
    // tick are the run's.
    std::uint32_t seed;
};

void LoadRunSettings(sim::World& w, WorldStart& start) {
    w.settings = start.run.options.settings;
}

std::uint32_t ReadWorldSeed(WorldStart& start) {
    return start.seed;
}

void ShareRunClock(sim::World& w, WorldStart& start) {
    w.startTick = start.run.startTick;
}

void StartWorld(const Run& run, sim::World& w, std::int32_t width, std::int32_t height, std::uint32_t seed) {
    // Read before InitWorld lays the world out and put back after the start steps, so neither can
    // change it.
    const std::int32_t overlay = w.testOverlayOn;
    sim::InitWorld(w, width, height);
    WorldStart start{run, seed};
    const sim::StartSteps<WorldStart> steps{LoadRunSettings, ReadWorldSeed, ShareRunClock, start};
    sim::StartFullScreenWorld(w, steps);
    w.testOverlayOn = overlay;  // a world laid out anew keeps the overlay as it was
}

// The output's scale as a DPI: its pixels over its logical pixels where xdg-output says both,
// else wl_output's whole factor.
std::int32_t DpiOf(const Output& o) {
    // A quarter turn makes the mode's height run across the layout: a 1920x1080 mode turned this
    // way has 1080 pixels across.
    const std::int32_t across = o.turned ? o.modeHeight : o.modeWidth;
    if (o.logicalKnown && o.logicalWidth > 0 && across > 0) {
        // Half the divisor is added, so the division rounds to nearest. With a base of 96, 2560
        // pixels over 1707 logical give 143.97, hence 144 where truncation would give 143. The
        // 64-bit product can't overflow.
        return static_cast<std::int32_t>((std::int64_t{across} * sim::baseDpi * 2 + o.logicalWidth) /
                                         (2 * std::int64_t{o.logicalWidth}));
    }
    return sim::baseDpi * o.scale;
}

screens::ScreenArea AreaOf(const Output& o) {
    // The configured size wins; a side still at zero falls back to the output's logical size, each
    // side on its own.
    const std::int32_t width = o.surfaceWidth > 0 ? o.surfaceWidth : o.logicalWidth;
    const std::int32_t height = o.surfaceHeight > 0 ? o.surfaceHeight : o.logicalHeight;
    return {o.x, o.y, width, height};
}

// The buffer in the output's own pixels, shown at the surface's logical size: through the
// viewport where there is one, else by the whole buffer scale.
void FitSurfaceScale(Run& run, Output& o) {
    std::int32_t width = 0, height = 0;
    if (o.viewport != nullptr) {
        width = ToPhysical(o.surfaceWidth, o.dpi);
        height = ToPhysical(o.surfaceHeight, o.dpi);
        // Like the buffer scale below, this is pending surface state: it takes effect with the
        // next commit, the one in DrawOutputs that also brings the buffer of the new size.
        wp_viewport_set_destination(o.viewport, o.surfaceWidth, o.surfaceHeight);
    } else {
        // Without a viewport only whole scales work, so the DPI that FitWorlds took from DpiOf is
        // replaced to match the buffer. A 1280x720 surface at scale 2 gets 2560x1440 pixels.
        o.dpi = sim::baseDpi * o.scale;
        width = o.surfaceWidth * o.scale;
        height = o.surfaceHeight * o.scale;
        wl_surface_set_buffer_scale(o.surface, o.scale);
    }
    if (!LayOutFrame(o.frame, run.shm, width, height)) {
        std::fprintf(stderr, "plovatky-wayland: no memory for the buffers of an output of %dx%d\n", width, height);
        run.stopping = true;
    }
    FitFrameFont(o.frame, o.dpi);
}

}  // namespace

std::uint32_t TickCountMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are cut to 32 bits before multiplying, so the sum wraps as unsigned arithmetic.
    // A later reading minus an earlier one stays right across one wrap.
    return static_cast<std::uint32_t>(now.tv_sec) * 1000u + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

void ChooseSeed(Run& run) {
    // Set before the early return, since a fixed seed needs the clock too. Every world copies it
    // in ShareRunClock, so this must run before FitWorlds starts the first one.
    run.startTick = TickCountMs();
    if (run.options.seedFixed) {
        run.seed = run.options.seed;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Microseconds of wall time modulo 2^32, which come round about every 71.6 minutes.
    run.seed = static_cast<std::uint32_t>(now.tv_sec) * 1000000u + static_cast<std::uint32_t>(now.tv_nsec / 1000);
}

// Works in two passes: the first acts on the flags the events left in each output, the second
// refits worlds and buffers, and only if some flag asked for it.
bool FitWorlds(Run& run) {
    for (Output& o : run.outputs) {
        if (!o.inUse) continue;
        if (o.surfaceClosed) RenewSurface(run, o);
        // The compositor asked a toplevel to close, as a window destroyed ends the Windows saver.
        if (o.closeRequested) {
            if (run.options.verbose) std::fprintf(stderr, "plovatky-wayland: ends: the window was closed\n");
            run.stopping = true;
        }
        if (o.described && o.surface == nullptr) CoverOutput(run, o);
        if (o.changed) run.layoutChanged = true;
        o.changed = false;
    }
    if (run.refocus) AskForKeyboard(run);
    if (!run.layoutChanged) return false;
    run.layoutChanged = false;
    screens::ScreenLayout layout;
    Output* listed[screens::screensMax] = {};
    for (Output& o : run.outputs) {
        if (!Drawable(o)) continue;
        // listed and layout.areas share one index, so coveredBy below can be looked up in listed.
        // Outputs that aren't drawable take no place.
        listed[layout.count] = &o;
        layout.areas[layout.count++] = AreaOf(o);
    }
    if (layout.count == 0) return true;
    screens::NumberScreens(layout);
    const sim::MonitorMode mode = sim::ModeOf(run.options.settings);
    const screens::ScreenArea main = screens::MainWorldArea(layout, mode);
    // Only a change of size restarts the main world; an output that merely moves leaves it
    // running. A restart uses the run's seed again.
    if (!run.mainStarted || main.width != run.mainWidth || main.height != run.mainHeight) {
        StartWorld(run, run.mainWorld, main.width, main.height, run.seed);
        run.mainStarted = true;
        run.mainWidth = main.width;
        run.mainHeight = main.height;
    }
    for (int i = 0; i < layout.count; ++i) {
        Output& o = *listed[i];
        // Kept before shows is overwritten, as the test below compares old and new. hasOwnWorld
        // likewise still holds the previous answer until it is set after that test.
        const screens::ScreenShows was = o.shows;
        o.shows = screens::ShowsOnScreen(layout, mode, i);
        o.dpi = DpiOf(o);
        const bool ownAgain = o.shows.kind == screens::ScreenKind::OwnWorld &&
                              (!o.hasOwnWorld || was.kind != o.shows.kind || was.number != o.shows.number ||
                               was.worldWidth != o.shows.worldWidth || was.worldHeight != o.shows.worldHeight);
        if (ownAgain) {
            // The seed comes from the screen's number, which is why a new number alone restarts
            // the world even at the same size.
            StartWorld(run, o.world, o.shows.worldWidth, o.shows.worldHeight,
                       sim::MonitorSeed(run.seed, o.shows.number));
        }
        o.hasOwnWorld = o.shows.kind == screens::ScreenKind::OwnWorld;
        o.coverer = o.shows.kind == screens::ScreenKind::Covered ? listed[o.shows.coveredBy] : nullptr;
        FitSurfaceScale(run, o);
        if (run.options.verbose) {
            std::fprintf(stderr, "plovatky-wayland: screen %u: %dx%d at %d,%d, %d dpi, shows kind %d\n",
                         o.shows.number, layout.areas[i].width, layout.areas[i].height, layout.areas[i].left,
                         layout.areas[i].top, o.dpi, static_cast<int>(o.shows.kind));
        }
    }
    return true;
}

// An output not yet described doesn't count against the answer, and with no outputs at all it is
// true.
bool AllCovered(const Run& run) {
    for (const Output& o : run.outputs) {
        if (o.inUse && o.described && !Drawable(o)) return false;
    }
    return true;
}

void TickWorlds(Run& run) {
    if (!run.mainStarted) return;
    // One reading serves all worlds, so their elapsed minutes agree within a tick. Own worlds step
    // whether or not their output is being drawn, so a hidden one doesn't fall behind.
    const std::uint32_t now = TickCountMs();
    sim::UpdateElapsedMinutes(run.mainWorld, now);
    sim::StepWorld(run.mainWorld);
    for (Output& o : run.outputs) {
        if (!o.inUse || !o.hasOwnWorld) continue;
        sim::UpdateElapsedMinutes(o.world, now);
        sim::StepWorld(o.world);
    }
}

namespace {

// Follows a covered output to its coverer by recursion, which ends at the first output that isn't
// covered; the chain must therefore never loop. The view always stays that of the output asked
// about.
FrameSource SourceOf(const Run& run, const Output& o) {
    FrameSource s;
    s.view = {o.shows.originX, o.shows.originY, o.frame.width, o.frame.height, o.dpi};
    if (o.shows.kind == screens::ScreenKind::Covered && o.coverer != nullptr) {
        // What the covering output shows, from this output's place in it, at this one's scale.
        const FrameSource outer = SourceOf(run, *o.coverer);
        s.world = outer.world;
        s.texts = outer.texts;
        return s;
    }
    switch (o.shows.kind) {
    case screens::ScreenKind::MainWorld:
    case screens::ScreenKind::Mirror:
        s.world = &run.mainWorld;
        // Set only where a screen shows the whole main world; parts of it and own worlds leave
        // texts at its default.
        s.texts = true;
        break;
    case screens::ScreenKind::MainWorldPart:
        s.world = &run.mainWorld;
        break;
    case screens::ScreenKind::OwnWorld:
        s.world = &o.world;
        break;
    case screens::ScreenKind::Black:
    case screens::ScreenKind::Covered:
        break;
    }
    return s;
}

void OnFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    Output& o = *static_cast<Output*>(data);
    wl_callback_destroy(callback);
    // A callback fires once and is destroyed here. The comparison keeps a stale one from clearing
    // a newer callback, which would let a frame be drawn too early.
    if (o.frameCallback == callback) o.frameCallback = nullptr;
}

const wl_callback_listener frameListener = {OnFrameDone};

}  // namespace

void DrawOutputs(Run& run) {
    if (!run.mainStarted) return;
    for (Output& o : run.outputs) {
        // An output the compositor does not show now gets no frame; the next one it shows
        // repairs whatever changed meanwhile.
        if (!Drawable(o) || o.frameCallback != nullptr || o.frame.pool == nullptr) continue;
        // When no frame is attached there is no commit and no callback either, so the output stays
        // free to draw on the next call.
        if (AttachFrame(o.frame, o.surface, SourceOf(run, o)) != FrameResult::attached) continue;
        // Requested before the commit because the request belongs to it. While the pointer is set
        // this output is skipped; OnFrameDone clears it.
        o.frameCallback = wl_surface_frame(o.surface);
        wl_callback_add_listener(o.frameCallback, &frameListener, &o);
        wl_surface_commit(o.surface);
    }
}

const sim::World* WorldOfScreen(const Run& run, std::int32_t k) {
    for (const Output& o : run.outputs) {
        if (!Drawable(o) || o.shows.number != static_cast<std::uint32_t>(k)) continue;
        // A covered output answers with its coverer's own world, or with the main world if the
        // coverer has none.
        if (o.coverer != nullptr && o.coverer->hasOwnWorld) return &o.coverer->world;
        return o.hasOwnWorld ? &o.world : &run.mainWorld;
    }
    return nullptr;
}

bool AllShown(const Run& run) {
    bool any = false;
    for (const Output& o : run.outputs) {
        if (!o.inUse) continue;
        // A pending callback means the last frame was committed but not yet reported back. Unlike
        // AllCovered, this is false when no output is in use.
        if (!Drawable(o) || o.frameCallback != nullptr || !o.frame.shownKnown) return false;
        any = true;
    }
    return any;
}
