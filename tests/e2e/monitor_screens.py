"""Screens of several monitors as Wine sees them, and a harness that drives them in Windows
coordinates.

    layout = LAYOUTS["left"]              # the 800 x 600 secondary left of the 1024 x 768 primary
    wine = MonitorWine(work, layout, base_env=...)
    wine.start()                          # the screen, a prefix of its own, the primary chosen
    h = MonitorHarness(scr, helpers, work, layout, wine.env)
    h.pointer_to(-400, 300)               # Windows coordinates: over the secondary
    shot = h.shot(); shot.crop(*h.x_rect(layout.monitors[1]))

Wine places the virtual screen's top-left corner at the X root's origin, and its primary
monitor at 0,0 of the Windows coordinates; a monitor left of the primary has negative x there.
Side-by-side heads come from Xephyr inside an Xvfb (private_wine.NestedScreen); Wine takes
the head of the X11 driver's "PrimaryMonitor" value as the primary (a head index; head 0, the
one at the X origin, without it); the monitor list is made when the prefix's desktop starts,
so the value takes effect with a wineserver started after it was written. Monitors at 0,0 that overlap each other,
as a mirrored projector reports them, come from one Xvfb with Xinerama over several screens.
"""
import json
import subprocess
import sys

import private_wine
import screen
import test_two_monitors

X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"


class MirroredScreen(private_wine.PlainScreen):
    """One Xvfb with a Xinerama screen per size, every one at the X origin."""

    def __init__(self, sizes):
        super().__init__((max(w for w, _ in sizes), max(h for _, h in sizes)))
        self.sizes = sizes

    def start(self):
        argv = ["Xvfb", "+xinerama"]
        for number, (width, height) in enumerate(self.sizes):
            argv += ["-screen", str(number), "%dx%dx24" % (width, height)]
        xvfb = private_wine.XServer(argv + ["-noreset", "-nolisten", "tcp"])
        self.servers.append(xvfb)
        self.display = xvfb.display


class Layout:
    """A screen of several monitors and what Wine must report for it.

    monitors: (left, top, right, bottom) in Windows coordinates, in the saver's order: the
    primary first, then the others by left edge, then top edge."""

    def __init__(self, name, make_screen, monitors, primary_head=0):
        self.name = name
        self.make_screen = make_screen
        self.monitors = monitors
        self.primary_head = primary_head

    @property
    def primary(self):
        return self.monitors[0]

    @property
    def others(self):
        return self.monitors[1:]

    @property
    def virtual(self):
        """The rectangle bounding all monitors."""
        return (min(m[0] for m in self.monitors), min(m[1] for m in self.monitors),
                max(m[2] for m in self.monitors), max(m[3] for m in self.monitors))

    def monitor_lines(self):
        """What e2e-monitors prints for this layout, in sorted order."""
        lines = ["monitor %d,%d,%d,%d primary=%d" % (m + (1 if i == 0 else 0,)) for i, m in enumerate(self.monitors)]
        return sorted(lines)


def size_of(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def area(rect):
    width, height = size_of(rect)
    return max(0, width) * max(0, height)


def intersection(a, b):
    return max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])


def offset(rect, dx, dy):
    return rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


LAYOUTS = {
    "right": Layout("secondary right of the primary", lambda: private_wine.NestedScreen([(1024, 768), (800, 600)]),
                    [(0, 0, 1024, 768), (1024, 0, 1824, 600)]),
    "left": Layout("secondary left of the primary", lambda: private_wine.NestedScreen([(800, 600), (1024, 768)]),
                   [(0, 0, 1024, 768), (-800, 0, 0, 600)], primary_head=1),
    "larger": Layout("a larger secondary right of the primary",
                     lambda: private_wine.NestedScreen([(800, 600), (1024, 768)]),
                     [(0, 0, 800, 600), (800, 0, 1824, 768)]),
    "three": Layout("three monitors, the primary in the middle",
                    lambda: private_wine.NestedScreen([(800, 600), (1024, 768), (640, 480)]),
                    [(0, 0, 1024, 768), (-800, 0, 0, 600), (1024, 0, 1664, 480)], primary_head=1),
    "mirrored": Layout("a smaller monitor at the primary's origin", lambda: MirroredScreen([(1024, 768), (800, 600)]),
                       [(0, 0, 1024, 768), (0, 0, 800, 600)]),
    "overlapping": Layout("a wider, lower monitor at the primary's origin",
                          lambda: MirroredScreen([(1024, 768), (1280, 600)]),
                          [(0, 0, 1024, 768), (0, 0, 1280, 600)]),
}


class MonitorWine(private_wine.PrivateWine):
    """A private Wine on a layout's screen, with the layout's head as the primary monitor."""

    def __init__(self, work, layout, base_env=None):
        super().__init__(work, screen=layout.make_screen(), base_env=base_env)
        self.layout = layout

    def start(self):
        super().start()
        if self.layout.primary_head == 0:
            return
        code = self.run(["reg", "add", X11_DRIVER_KEY, "/v", "PrimaryMonitor", "/t", "REG_SZ",
                         "/d", str(self.layout.primary_head), "/f"])
        if code != 0:
            raise AssertionError("reg add PrimaryMonitor failed: %s" % code)
        # The driver reads the value as the prefix's desktop starts: a server of its own anew,
        # and the prefix's services started again as PrivateWine starts them.
        for argv in (["wineserver", "-k"], ["wineserver", "-w"], ["wineserver", "-p"], ["wine", "wineboot"]):
            subprocess.run(argv, env=self.env, timeout=60, **private_wine.QUIET)


class MonitorHarness(test_two_monitors.DisplayHarness):
    """The harness on a layout's screen: positions and rectangles in Windows coordinates."""

    def __init__(self, scr, helpers, work, layout, env):
        super().__init__(scr, helpers, work)
        self.env = env
        self.layout = layout
        self.origin = layout.virtual[:2]

    def to_x(self, x, y):
        return x - self.origin[0], y - self.origin[1]

    def x_rect(self, rect):
        left, top = self.to_x(rect[0], rect[1])
        right, bottom = self.to_x(rect[2], rect[3])
        return left, top, right, bottom

    def move_pointer(self, x, y):
        self.xdotool("mousemove", *self.to_x(x, y))

    def pointer_to(self, x, y):
        """Moves the X pointer and tells Wine, so that a new process reads this position."""
        self.move_pointer(x, y)
        self.helper("e2e-cursor", x, y)

    def screen_size(self):
        return size_of(self.layout.primary)

    def region(self, shot, rect):
        """The part of an X screenshot that a Windows rectangle covers."""
        return shot.crop(*self.x_rect(rect))

    def bubbles_on(self, shot, rect):
        """Bubbles seen within a Windows rectangle, their boxes in Windows coordinates."""
        ox, oy = self.origin
        return [(l + ox, t + oy, r + ox, b + oy, size) for l, t, r, b, size in
                screen.bubbles(shot, self.x_rect(rect))]


def first_ticks(trace, width, height, reached, seeds, ticks=5000, every=5):
    """For each seed, the first tick (to within every ticks) at which some bubble of a world of
    the given size satisfies reached(left, top, right, bottom); None where none does."""
    found = []
    for seed in seeds:
        process = subprocess.Popen([trace, "--width", str(width), "--height", str(height), "--seed", str(seed),
                                    "--ticks", str(ticks), "--every", str(every)],
                                   stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        tick = None
        try:
            for line in process.stdout:
                state = json.loads(line)
                if any(reached(*b[:4]) for b in state["bubbles"][:state["spawnedCount"]]):
                    tick = state["tick"]
                    break
        finally:
            process.kill()
            process.wait(10)
        found.append(tick)
    return found


def crossing(layout, depth):
    """The spanning world of a layout of two monitors side by side, as the trace takes it, and
    when one of its bubbles shows depth pixels on the monitor the world does not enter on:
    (width, height, reached)."""
    virtual = layout.virtual
    far = offset(next(m for m in layout.monitors if m[:2] != virtual[:2]), -virtual[0], -virtual[1])
    width, height = size_of(virtual)
    return width, height, lambda l, t, r, b: r >= far[0] + depth and far[1] <= (t + b) // 2 < far[3]


def whole_within(rect):
    return lambda l, t, r, b: l > rect[0] and t > rect[1] and r < rect[2] - 1 and b < rect[3] - 1


# The seeds the figures of test_monitor_modes were found with: GetTickCount at the start
# may be any number.
FIGURE_SEEDS = list(range(1, 251)) + [(i * 2654435761) % 2 ** 32 for i in range(1, 251)]
CROSSING_DEPTH = 20
# The middle of a 1024 x 768 primary that an 800 x 600 monitor shows of it.
MIRRORED_MIDDLE = (112, 84, 912, 684)


def figures(trace):
    """The slowest first tick over FIGURE_SEEDS, by name."""
    worlds = {"crossing right": crossing(LAYOUTS["right"], CROSSING_DEPTH),
              "crossing left": crossing(LAYOUTS["left"], CROSSING_DEPTH),
              "whole bubble in the mirrored middle": (1024, 768, whole_within(MIRRORED_MIDDLE))}
    result = {}
    for name, (width, height, reached) in worlds.items():
        ticks = first_ticks(trace, width, height, reached, FIGURE_SEEDS)
        result[name] = None if None in ticks else max(ticks)
    return result


def main(argv):
    if len(argv) != 2:
        print("usage: monitor_screens.py PATH-TO-plovatky-trace   (the figures of test_monitor_modes)")
        return 2
    for name, tick in figures(argv[1]).items():
        print("%s: slowest first tick %s" % (name, "never within the trace" if tick is None else tick))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
