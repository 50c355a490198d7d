// One poll on the compositor's connection and the stop signals' pipe, with the next tick as
// its deadline; the events are read, then acted on, then the due tick is stepped and drawn.
#include "wayland/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>

#include "sim/run.h"
#include "wayland/input.h"
#include "wayland/worlds.h"
#include "x11/stop_signals.h"

namespace {

constexpr std::uint32_t tickMs = sim::tickPeriodMs;

// Reads what the compositor sent within wait milliseconds (or the stop pipe woke us) and
// dispatches it. False when the connection is lost.
bool ReadEvents(Run& run, int wait) {
    wl_display* d = run.display;
    while (wl_display_prepare_read(d) != 0) {
        if (wl_display_dispatch_pending(d) < 0) return false;
    }
    // A full socket is flushed at the next turn; only a broken one is fatal.
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        return false;
    }
    pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {StopDescriptor(), POLLIN, 0}};
    const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, wait);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(d) < 0) return false;
    } else {
        wl_display_cancel_read(d);
    }
    return wl_display_dispatch_pending(d) >= 0;
}

// The traced world's line; false once writing failed.
bool TraceTick(Run& run, std::int64_t tick) {
    const sim::World* w = WorldOfScreen(run, run.options.traceScreen);
    return w != nullptr && sim::WriteTraceLine(run.trace, tick, *w);
}

bool Ready(const Run& run) {
    return run.mainStarted && AllCovered(run) && WorldOfScreen(run, run.options.traceScreen) != nullptr;
}

}  // namespace

int RunSaver(Run& run) {
    run.trace.out = stdout;
    const bool tracing = run.options.traceTicks >= 0;
    const bool freezing = run.options.freezeAfter >= 0;
    std::int64_t tick = 0;
    bool traceStarted = false;
    bool frozenReported = false;
    std::uint32_t next = TickCountMs() + tickMs;
    int result = 0;
    for (;;) {
        if (StopRequested() || run.stopping) break;
        const std::int32_t wait = static_cast<std::int32_t>(next - TickCountMs());
        const bool immediate = tracing && traceStarted;
        if (!ReadEvents(run, immediate || wait <= 0 ? 0 : wait)) {
            std::fputs("plovatky-wayland: the compositor went away\n", stderr);
            result = 1;
            break;
        }
        // A frozen run shows its worlds again once the layout changed (a new world stays at its start).
        if (FitWorlds(run)) frozenReported = false;
        CheckFocus(run);
        if (StopRequested() || run.stopping) break;
        if (tracing && !traceStarted && Ready(run)) {
            traceStarted = true;
            TraceTick(run, 0);
        }
        const std::uint32_t now = TickCountMs();
        const std::int32_t late = static_cast<std::int32_t>(now - next);
        if (!(immediate || late >= 0)) continue;
        if (tracing && (!traceStarted || tick == run.options.traceTicks)) {
            if (traceStarted) break;
            next = now + tickMs;
            continue;
        }
        const bool frozen = freezing && tick >= run.options.freezeAfter;
        if (!frozen && run.mainStarted) {
            TickWorlds(run);
            ++tick;
            if (tracing) TraceTick(run, tick);
        }
        DrawOutputs(run);
        if (frozen && !frozenReported && AllCovered(run) && AllShown(run)) {
            frozenReported = true;
            TraceTick(run, tick);
            sim::FinishTraceLines(run.trace);
        }
        // A late tick is not made up for by a burst: the clock goes on from now.
        next = late > static_cast<std::int32_t>(tickMs) ? now + tickMs : next + tickMs;
    }
    if (tracing && !sim::FinishTraceLines(run.trace)) {
        std::fputs("plovatky-wayland: writing the trace failed\n", stderr);
        return 1;
    }
    return result;
}
