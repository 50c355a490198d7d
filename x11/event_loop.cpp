// The event loop: one poll on the display's connection and the stop signals' pipe, with the
// next tick as its deadline.
#include "x11/event_loop.h"

#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>

#include "sim/run.h"
#include "x11/stop_signals.h"

namespace {

constexpr std::uint32_t tickMs = sim::tickPeriodMs;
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
bool HandleEvent(const XEvent& e, X11Run& run) {
    Target& t = run.target;
    XFrame& f = run.frame;
    switch (e.type) {
    case Expose:
        RepaintFrame(f, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        return true;
    case ConfigureNotify:
        if (e.xconfigure.window == t.window &&
            (e.xconfigure.width != f.windowWidth || e.xconfigure.height != f.windowHeight)) {
            FollowWindowSize(run.world, ChoiceOf(run.options), e.xconfigure.width, e.xconfigure.height);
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
        if (t.own && e.xbutton.button == Button1) run.world.world.testOverlayOn ^= 1;
        return true;
    case ClientMessage:
        return !(t.own && static_cast<Atom>(e.xclient.data.l[0]) == t.deleteWindow);
    }
    return true;
}

bool HandleEvents(X11Run& run) {
    while (XPending(run.target.display) > 0) {
        XEvent e;
        XNextEvent(run.target.display, &e);
        if (!HandleEvent(e, run)) return false;
    }
    return !run.target.gone;
}

bool Observe(X11Run& run, std::int64_t tick) {
    const TickObserver& o = run.observer;
    return o.onTick == nullptr || o.onTick(o.context, tick, run.world.world);
}

}  // namespace

int RunX11Saver(X11Run& run) {
    const Options& o = run.options;
    Target& t = run.target;
    RunWorld& r = run.world;
    const bool unpaced = o.traceTicks >= 0;
    FrameRate rate;
    rate.since = TickCountMs();
    StartRunWorld(r, ChoiceOf(o), t.width, t.height);
    LayOutFrame(run.frame, t.width, t.height);
    std::int64_t tick = 0;
    if (!Observe(run, tick)) return 0;
    std::uint32_t next = TickCountMs() + tickMs;
    for (;;) {
        if (StopRequested() || !HandleEvents(run)) break;
        const std::uint32_t now = TickCountMs();
        const std::int32_t wait = static_cast<std::int32_t>(next - now);
        if (unpaced || wait <= 0) {
            if (unpaced && tick == o.traceTicks) break;
            TickRunWorld(r);
            RenderXFrame(run.frame, r.world, o.fps ? rate.text : nullptr);
            CountFrame(rate, now);
            if (!Observe(run, ++tick)) break;
            // A late tick is not made up for by a burst: the clock goes on from now.
            next = wait < -static_cast<std::int32_t>(tickMs) ? now + tickMs : next + tickMs;
            continue;
        }
        // The stop signal's pipe wakes the wait; the loop's first check then ends the run.
        pollfd fds[2] = {{ConnectionNumber(t.display), POLLIN, 0}, {StopDescriptor(), POLLIN, 0}};
        poll(fds, fds[1].fd >= 0 ? 2 : 1, wait);
    }
    return 0;
}
