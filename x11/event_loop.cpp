// The event loop: one poll on the display's connection and the stop signals' pipe, with the
// next tick as its deadline.
#include "x11/event_loop.h"

#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>

#include "tools/trace/json_out.h"
#include "x11/stop_signals.h"

namespace {

constexpr std::uint32_t tickMs = 50;
constexpr std::uint32_t fpsPeriodMs = 1000;

struct FrameRate {
    std::uint32_t since = 0;
    int frames = 0;
    char text[fpsTextSize] = "";
};

void CountFrame(FrameRate& rate, std::uint32_t now) {
    ++rate.frames;
    const std::uint32_t elapsed = now - rate.since;
    if (elapsed < fpsPeriodMs) return;
    std::snprintf(rate.text, sizeof rate.text, "%.1f fps", rate.frames * 1000.0 / elapsed);
    rate.frames = 0;
    rate.since = now;
}

// One event; false when it ends the run.
bool HandleEvent(const XEvent& e, Target& t, RunWorld& r, XFrame& f) {
    switch (e.type) {
    case Expose:
        RepaintFrame(f, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        return true;
    case ConfigureNotify:
        if (e.xconfigure.window == t.window &&
            (e.xconfigure.width != f.windowWidth || e.xconfigure.height != f.windowHeight)) {
            FollowWindowSize(r, e.xconfigure.width, e.xconfigure.height);
            LayOutFrame(f, e.xconfigure.width, e.xconfigure.height);
        }
        return true;
    case DestroyNotify:
        return e.xdestroywindow.window != t.window;
    case KeyPress: {
        const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0);
        return !(t.own && (key == XK_Escape || key == XK_q));
    }
    case ButtonRelease:
        // Only our own window gets clicks; under XScreenSaver the input is the daemon's.
        if (t.own && e.xbutton.button == Button1) r.world.testOverlayOn ^= 1;
        return true;
    case ClientMessage:
        return !(t.own && static_cast<Atom>(e.xclient.data.l[0]) == t.deleteWindow);
    }
    return true;
}

bool HandleEvents(Target& t, RunWorld& r, XFrame& f) {
    while (XPending(t.display) > 0) {
        XEvent e;
        XNextEvent(t.display, &e);
        if (!HandleEvent(e, t, r, f)) return false;
    }
    return !targetGone;
}

}  // namespace

int RunSaver(const Options& o, Target& t, RunWorld& r, XFrame& f) {
    const bool tracing = o.traceTicks >= 0;
    FrameRate rate;
    rate.since = TickCountMs();
    StartRunWorld(r, t.width, t.height);
    LayOutFrame(f, t.width, t.height);
    std::int64_t tick = 0;
    if (tracing) trace::WriteTickLine(stdout, 0, r.world);
    std::uint32_t next = TickCountMs() + tickMs;
    for (;;) {
        if (StopRequested() || !HandleEvents(t, r, f)) break;
        const std::uint32_t now = TickCountMs();
        const std::int32_t wait = static_cast<std::int32_t>(next - now);
        if (tracing || wait <= 0) {
            if (tracing && tick == o.traceTicks) break;
            TickRunWorld(r);
            RenderXFrame(f, r.world, o.fps ? rate.text : nullptr);
            CountFrame(rate, now);
            ++tick;
            if (tracing) trace::WriteTickLine(stdout, tick, r.world);
            // A late tick is not made up for by a burst: the clock goes on from now.
            next = wait < -static_cast<std::int32_t>(tickMs) ? now + tickMs : next + tickMs;
            continue;
        }
        // The stop signal's pipe wakes the wait; the loop's first check then ends the run.
        pollfd fds[2] = {{ConnectionNumber(t.display), POLLIN, 0}, {StopDescriptor(), POLLIN, 0}};
        poll(fds, fds[1].fd >= 0 ? 2 : 1, wait);
    }
    if (tracing && !trace::FinishOutput(stdout)) {
        std::fputs("plovatky: writing the trace failed\n", stderr);
        return 1;
    }
    return 0;
}
