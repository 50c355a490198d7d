"""What every monitor shows in the full-screen mode, by the stored choice "Monitory": black (0),
a world of its own (1), its own part of one world over all monitors (2), or the primary's
picture (3); the stop and button rules in every choice; and monitors that overlap the primary.

Every case brings its own screen of several monitors, prefix and wineserver (see
monitor_screens.py). Positions and rectangles are Windows coordinates throughout.
"""
import os
import subprocess

import harness
import monitor_screens
import screen
from harness import INFO_CAPTION, START_POINTER, E2eCase, poll
from monitor_screens import LAYOUTS, area, centre, inside, intersection, offset, size_of
from test_two_monitors import (BLACKOUT_CLASS, ROOT_COLOUR, WS_BORDER, WS_CAPTION, WS_EX_NOACTIVATE, WS_EX_TOPMOST,
                               WS_POPUP, WS_VISIBLE)

MONITORS_VALUE = "monitors"  # e2e-reg's alias of "Monitory"
BLACK, OWN, SPANNED, MIRRORED = 0, 1, 2, 3
SAVER_CLASS = "ScreenSaver"
MONITOR_CLASS = "ScreenSaverMonitor"
# The other monitors' windows in every choice: shown popups, topmost, never activated.
OTHER_STYLE, OTHER_STYLE_MASK = WS_POPUP | WS_VISIBLE, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER
OTHER_EXSTYLE = WS_EX_TOPMOST | WS_EX_NOACTIVATE

# Early on, every pixel of a world lies this near its top-left corner.
CORNER_REACH = 200
OVERLAY_SIZE = (420, 80)
OVERLAY_PIXELS = 100

# The slowest first ticks over 500 seeds (monitor_screens.FIGURE_SEEDS) with the default
# settings, of a bubble 20 px into the monitor a spanning world does not enter on, and of a whole
# bubble within the middle of a 1024 x 768 primary that an 800 x 600 monitor mirrors:
#   python3 tests/e2e/monitor_screens.py build/native/tools/trace/plovatky-trace
SLOWEST_CROSSING_TICKS = {"right": 1425, "left": 1200}
SLOWEST_WHOLE_IN_MIDDLE_TICKS = 1150
TICK_SECONDS = 0.05
# A lone bubble is inside the secondary, clear of its edges, within the 10 s at full speed
# that this case first waited.
ONE_BUBBLE_CLEAR_TICKS = 200


def deadline(ticks):
    """Seconds to wait for what the trace shows by the given tick: a loaded machine delivers
    the frame timer late, never early."""
    return ticks * TICK_SECONDS * 2 + 20


# Stored values of "Monitory" that give black other monitors, as the key left empty does.
BLACK_VALUES = [("no value", None), ("0", 0), ("4", 4), ("-1", -1), ("0x7fffffff", 0x7FFFFFFF)]

# Outcomes of a rule.
ENDS, RUNS, OVERLAY, INFO = "ends", "runs on", "overlay", "info dialog"
ON_PRIMARY, ON_SECONDARY = "primary", "secondary"

# Input while the saver runs: where the pointer stands at the start, what is done, and the
# outcome with black other monitors and with every other choice.
RULES = [
    ("letter released", ON_PRIMARY, [("key", "a")], ENDS, ENDS),
    ("letter released over the secondary", ON_SECONDARY, [("key", "a")], ENDS, ENDS),
    ("Enter released", ON_PRIMARY, [("key", "Return")], RUNS, RUNS),
    ("Alt+A released", ON_PRIMARY, [("key", "alt+a")], ENDS, ENDS),
    ("Alt pressed and released alone", ON_PRIMARY, [("key", "Alt_L")], RUNS, RUNS),
    ("5 px sideways over the primary", ON_PRIMARY, [("move", 5, 0)], ENDS, ENDS),
    ("200 px down over the primary", ON_PRIMARY, [("move", 0, 200)], RUNS, RUNS),
    ("5 px sideways over the secondary", ON_SECONDARY, [("move", -5, 0)], ENDS, ENDS),
    ("4 px sideways, then 150 px down over the secondary", ON_SECONDARY, [("move", 4, 0), ("move", 4, 150)],
     RUNS, RUNS),
    ("another window takes the focus", ON_PRIMARY, [("focus",)], ENDS, ENDS),
    ("left click over the primary", ON_PRIMARY, [("click", "1")], OVERLAY, OVERLAY),
    ("left click over the secondary", ON_SECONDARY, [("click", "1")], ENDS, OVERLAY),
    ("right click over the secondary", ON_SECONDARY, [("click", "3")], ENDS, INFO),
    ("middle click over the secondary", ON_SECONDARY, [("click", "2")], ENDS, RUNS),
]


def parse_windows(lines):
    """e2e-windows output: the windows, topmost first, each with its region's rectangles."""
    found = []
    for line in lines:
        if line.startswith("window "):
            found.append(harness.window_info(line))
        elif line.startswith("region") and found:
            words = line.split()[1:]
            found[-1]["region"] = None if words == ["none"] else [tuple(int(v) for v in w.split(",")) for w in words]
    return found


class MonitorCase(E2eCase):
    """A case on a layout's screen; the subclasses name the layout."""

    layout_key = None
    own_box = True

    @classmethod
    def setUpClass(cls):
        outer = E2eCase.harness
        cls.layout = LAYOUTS[cls.layout_key]
        cls.wine = monitor_screens.MonitorWine(outer.work, cls.layout, base_env=outer.env)
        cls.addClassCleanup(cls.wine.stop)
        cls.wine.start()
        cls.harness = monitor_screens.MonitorHarness(outer.scr, outer.helpers, os.path.join(outer.work, "monitors"),
                                                     cls.layout, cls.wine.env)
        cls.addClassCleanup(cls.harness.end_leftovers)
        # Where no window of ours covers a monitor, the bare root shows a colour that is not black.
        subprocess.run(["xsetroot", "-solid", ROOT_COLOUR], env=cls.wine.env, check=True, timeout=20)

    def setUp(self):
        super().setUp()
        code, lines = self.h.helper("e2e-monitors")
        self.assertEqual(sorted(l for l in lines if l.startswith("monitor ")), self.layout.monitor_lines(),
                         "Wine does not see the monitors of %s: %s" % (self.layout.name, lines))

    # --- starting and looking --------------------------------------------------------

    def start_mode(self, mode, pointer=None, settings=()):
        """Starts the saver with the given choice stored (None: no value) and further settings
        as (alias, value) pairs; the pointer stands at pointer, or where fresh() put it."""
        if mode is not None:
            self.h.reg("dword", MONITORS_VALUE, mode)
        for alias, value in settings:
            self.h.reg("dword", alias, value)
        if pointer is not None:
            self.h.pointer_to(*pointer)
        saver, window = self.start_fullscreen()
        self.assertEqual(window["rect"], self.layout.primary, "the bubble window covers the primary monitor")
        return saver, window

    def windows(self, *classes):
        code, lines = self.h.helper("e2e-windows", *classes)
        return parse_windows(lines)

    def assert_other_windows(self, cls, monitors=None):
        """The windows of the given class: one on each of the monitors (default: all but the
        primary), as shown, topmost popups that take no focus. Gives them in z-order."""
        wanted = sorted(self.layout.others if monitors is None else monitors)
        found = poll(lambda: (lambda w: w if len(w) >= len(wanted) else None)(self.windows(cls)), 5, 0.2) or []
        self.assertEqual(sorted(w["rect"] for w in found), wanted, "windows of class %s" % cls)
        for window in found:
            self.assertEqual(window["style"] & OTHER_STYLE_MASK, OTHER_STYLE, "style of %s" % (window["rect"],))
            self.assertEqual(window["exstyle"] & OTHER_EXSTYLE, OTHER_EXSTYLE, "extended style of %s" % (window["rect"],))
            self.assertEqual(window["caption"], "", "caption of %s" % (window["rect"],))
        return found

    def assert_no_windows(self, *classes):
        self.assertEqual([(w["class"], w["rect"]) for w in self.windows(*classes)], [], "windows that must not be")

    def nonblack(self, shot, rect):
        """The non-black pixels within a monitor, relative to its top-left corner."""
        left, top = self.h.x_rect(rect)[:2]
        return [(x - left, y - top) for x, y in shot.points("nonblack", region=self.h.x_rect(rect))]

    def all_black(self, shot, rect):
        return not self.nonblack(shot, rect)

    def overlay_pixels(self, shot):
        primary = self.layout.primary
        region = (primary[0], primary[1], primary[0] + OVERLAY_SIZE[0], primary[1] + OVERLAY_SIZE[1])
        return len(shot.points("equal", screen.OVERLAY_GREY, self.h.x_rect(region)))

    def save(self, shot, name):
        path = os.path.join(self.h.work, "%s-%s.png" % (self.layout_key, name))
        self.h.save_png(shot, path)
        return path

    def assert_enters_at_corners(self, corners):
        """The first pixels shown within each (monitor, corner) lie near that corner: polls until
        every monitor has shown something."""
        firsts = {}

        def all_seen():
            shot = self.h.shot()
            for rect, corner in corners:
                if rect not in firsts:
                    points = self.nonblack(shot, rect)
                    if points:
                        firsts[rect] = [(x + rect[0] - corner[0], y + rect[1] - corner[1]) for x, y in points]
            return len(firsts) == len(corners)

        self.assertTrue(poll(all_seen, 8, 0.1), "nothing shown on %s" % [r for r, _ in corners if r not in firsts])
        for rect, corner in corners:
            xs, ys = zip(*firsts[rect])
            self.assertTrue(min(xs) >= 0 and min(ys) >= 0 and max(xs) < CORNER_REACH and max(ys) < CORNER_REACH,
                            "first pixels on %s reach %d..%d, %d..%d from %s" % (rect, min(xs), max(xs), min(ys),
                                                                                 max(ys), corner))

    # --- the choices ------------------------------------------------------------------

    def check_black_others(self, mode):
        """Bubbles on the primary, the others black, each under a black window of its own."""
        saver, _ = self.start_mode(mode)
        self.assert_other_windows(BLACKOUT_CLASS)
        self.assert_no_windows(MONITOR_CLASS)
        primary = self.layout.primary

        def bubbles_and_black():
            shot = self.h.shot()
            others_black = all(self.all_black(shot, rect) for rect in self.layout.others)
            return shot if self.h.bubbles_on(shot, primary) and others_black else None

        self.assertIsNotNone(poll(bubbles_and_black, 8, 0.3), "no bubbles on the primary with all others black")
        self.assert_runs_on(saver, 0.5, "with black other monitors")
        self.stop_with_escape(saver)

    def check_own_worlds(self):
        """Every monitor shows bubbles entering at its own top-left corner and moving on."""
        saver, _ = self.start_mode(OWN)
        self.assert_other_windows(MONITOR_CLASS)
        self.assert_no_windows(BLACKOUT_CLASS)
        self.assert_enters_at_corners([(rect, rect[:2]) for rect in self.layout.monitors])
        before = self.h.shot()

        def moving_bubbles_everywhere():
            shot = self.h.shot()
            for rect in self.layout.monitors:
                if not self.h.bubbles_on(shot, rect) or not shot.differs_from(before, self.h.x_rect(rect)):
                    return None
            return shot

        later = poll(moving_bubbles_everywhere, 10, 0.5)
        self.assertIsNotNone(later, "not every monitor shows moving bubbles")
        self.assert_runs_on(saver, 0.2)
        self.stop_with_escape(saver)
        return later

    def check_mirror(self):
        """Every other monitor shows the primary's frame 1:1 and centred: the middle of a smaller
        one, black around it on a larger one; and keeps doing so as the frames change."""
        saver, _ = self.start_mode(MIRRORED)
        self.assert_other_windows(MONITOR_CLASS)
        self.assert_no_windows(BLACKOUT_CLASS)
        primary = self.layout.primary
        pw, ph = size_of(primary)
        # Both halves of a pair: (part of the other monitor, the same part of the primary).
        pairs = []
        for rect in self.layout.others:
            sw, sh = size_of(rect)
            # The sizes here differ by even numbers, so the centring has no rounding.
            frame = offset(primary, rect[0] + (sw - pw) // 2 - primary[0], rect[1] + (sh - ph) // 2 - primary[1])
            shown = intersection(frame, rect)
            pairs.append((rect, shown, offset(shown, primary[0] - frame[0], primary[1] - frame[1])))

        def whole_bubble_in_every_source():
            shot = self.h.shot()
            # A bubble cut by the edge of the copied part would prove less.
            return all(any(b[0] > source[0] and b[1] > source[1] and b[2] < source[2] - 1 and b[3] < source[3] - 1
                           for b in self.h.bubbles_on(shot, source)) for _, _, source in pairs)

        # The figure holds for the middle of the primary that a smaller monitor shows; a larger
        # one shows all of the primary, where a whole bubble is seen sooner.
        self.assertTrue(all(source in (monitor_screens.MIRRORED_MIDDLE, primary) for _, _, source in pairs))
        self.assertTrue(poll(whole_bubble_in_every_source, deadline(SLOWEST_WHOLE_IN_MIDDLE_TICKS), 0.3),
                        "no whole bubble entered %s" % [source for _, _, source in pairs])
        misses = []

        def mirrored(previous):
            shot = self.h.shot()
            for rect, shown, source in pairs:
                copy = self.h.region(shot, shown)
                if copy.data != self.h.region(shot, source).data:
                    misses.append("%s differs" % (rect,))
                elif not self.h.bubbles_on(shot, source):
                    misses.append("no bubble in %s" % (source,))
                elif previous is not None and copy.data == self.h.region(previous, shown).data:
                    misses.append("%s unchanged" % (rect,))
                elif area(rect) > area(shown) and len(self.nonblack(shot, rect)) != len(self.nonblack(shot, shown)):
                    misses.append("%s not black around %s" % (rect, shown))
                else:
                    continue
                return None
            return shot

        # The mirror is drawn in the same tick as the primary, but a screenshot may fall between
        # the two copies: each comparison is retried.
        first = poll(lambda: mirrored(None), 10, 0.2)
        self.assertIsNotNone(first, "no other monitor shows the primary's picture: %s" % sorted(set(misses)))
        later = poll(lambda: mirrored(first), 10, 0.2)
        self.assertIsNotNone(later, "the mirror does not follow the primary's frames: %s" % sorted(set(misses)))
        self.assert_runs_on(saver, 0.2)
        self.stop_with_escape(saver)
        return later

    # --- the rules --------------------------------------------------------------------

    def check_rules(self, mode):
        for name, where, steps, in_black, in_others in RULES:
            outcome = in_black if mode == BLACK else in_others
            with self.subTest("%s: %s" % (name, outcome)):
                self.fresh()
                start = START_POINTER if where == ON_PRIMARY else centre(self.layout.others[0])
                saver, _ = self.start_mode(mode, pointer=start)
                self.assert_runs_on(saver, 0.5, "before %s" % name)
                for number, step in enumerate(steps):
                    self.do_step(step, start)
                    if number != len(steps) - 1:
                        self.assert_runs_on(saver, 0.3, "within %s" % name)
                self.check_outcome(saver, outcome, name)
                self.h.end_leftovers()

    def do_step(self, step, start):
        kind = step[0]
        if kind == "key":
            self.h.xdotool("key", step[1])
        elif kind == "move":
            self.h.move_pointer(start[0] + step[1], start[1] + step[2])
        elif kind == "click":
            self.h.xdotool("click", step[1])
        elif kind == "focus":
            code, lines = self.h.helper("e2e-focus", "1500")
            self.assertIn("focus foreground=1", lines)

    def check_outcome(self, saver, outcome, name):
        if outcome == ENDS:
            self.assert_exit(saver, 1, what="after %s" % name)
            self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=1), "an info dialog is open")
            return
        if outcome == RUNS:
            self.assert_runs_on(saver, 1.0, "after %s" % name)
        elif outcome == OVERLAY:
            self.assertTrue(poll(lambda: self.overlay_pixels(self.h.shot()) > OVERLAY_PIXELS, 3, 0.1),
                            "no test overlay on the primary after %s" % name)
            self.assert_runs_on(saver, 0.3, "with the overlay shown")
            self.h.xdotool("click", "1")
            self.assertTrue(poll(lambda: self.overlay_pixels(self.h.shot()) == 0, 3, 0.1),
                            "the overlay stays after a second click")
            self.assert_runs_on(saver, 0.3, "with the overlay hidden")
        elif outcome == INFO:
            dialog = self.h.find_window(caption=INFO_CAPTION, timeout=5)
            self.assertIsNotNone(dialog, "no info dialog after %s" % name)
            self.assertTrue(inside(dialog["rect"], self.layout.primary), "info dialog at %s" % (dialog["rect"],))
            self.assert_runs_on(saver, 0.5, "with the info dialog open")
            self.h.dialog(INFO_CAPTION, "sysclose")
            self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=5), "the info dialog stays")
            self.assert_runs_on(saver, 1.0, "after the info dialog closed")
        self.stop_with_escape(saver, "after %s" % name)


class TwoMonitorCases:
    """The choices and rules on a screen of two monitors of different sizes."""

    def test_mode_0_stored_values_that_give_black_others(self):
        for name, value in BLACK_VALUES:
            with self.subTest(name):
                self.fresh()
                self.check_black_others(value)
                self.h.end_leftovers()

    def test_mode_1_each_monitor_enters_at_its_own_corner(self):
        self.save(self.check_own_worlds(), "mode-1")

    def test_mode_1_the_secondary_takes_the_stored_count_and_diameter(self):
        diameter = 100
        saver, _ = self.start_mode(OWN, settings=[("count", 1), ("diameter", diameter)])
        secondary = self.layout.others[0]

        def one_away_from_the_edges():
            seen = self.h.bubbles_on(self.h.shot(), secondary)
            away = len(seen) == 1 and seen[0][0] > secondary[0] + 1 and seen[0][1] > secondary[1] + 1
            return seen if away or len(seen) > 1 else None

        seen = poll(one_away_from_the_edges, deadline(ONE_BUBBLE_CLEAR_TICKS), 0.2)
        self.assertEqual(len(seen or []), 1, "bubbles seen on the secondary: %s" % seen)
        left, top, right, bottom, _ = seen[0]
        self.assertAlmostEqual(right - left + 1, diameter, delta=2, msg="width of %s" % (seen[0],))
        self.assertAlmostEqual(bottom - top + 1, diameter, delta=2, msg="height of %s" % (seen[0],))
        self.stop_with_escape(saver)

    def test_mode_2_a_bubble_crosses_to_the_other_monitor(self):
        saver, _ = self.start_mode(SPANNED)
        self.assert_other_windows(MONITOR_CLASS)
        self.assert_no_windows(BLACKOUT_CLASS)
        virtual = self.layout.virtual
        entry = next(m for m in self.layout.monitors if m[:2] == virtual[:2])
        far = next(m for m in self.layout.monitors if m != entry)
        # One world enters at the corner of the rectangle around both monitors, on one of them.
        self.assert_enters_at_corners([(entry, virtual[:2])])
        self.assertTrue(self.all_black(self.h.shot(), far), "something shown on the far monitor at once")
        # The far monitor lies right of the entry monitor and its left edge is the world's
        # only way there.
        wait = deadline(SLOWEST_CROSSING_TICKS[self.layout_key])
        found = {}

        def crossed():
            shot = self.h.shot()
            found["bubbles"] = self.h.bubbles_on(shot, far)
            return shot if found["bubbles"] else None

        shot = poll(crossed, wait, 0.3)
        self.assertIsNotNone(shot, "no bubble reached the far monitor %s within %d s" % (far, wait))
        self.assertIn(far[0], [b[0] for b in found["bubbles"]],
                      "the first bubbles seen on the far monitor do not touch its edge with the entry monitor: %s"
                      % found["bubbles"])
        self.save(shot, "mode-2")
        self.assert_runs_on(saver, 0.2)
        self.stop_with_escape(saver)

    def test_mode_3_the_secondary_shows_the_middle_of_the_primary(self):
        self.save(self.check_mirror(), "mode-3")

    def test_mode_0_rules(self):
        self.check_rules(BLACK)

    def test_mode_1_rules(self):
        self.check_rules(OWN)

    def test_mode_2_rules(self):
        self.check_rules(SPANNED)

    def test_mode_3_rules(self):
        self.check_rules(MIRRORED)


class SecondaryRight(TwoMonitorCases, MonitorCase):
    layout_key = "right"


class SecondaryLeft(TwoMonitorCases, MonitorCase):
    layout_key = "left"


class LargerSecondary(MonitorCase):
    layout_key = "larger"

    def test_mode_3_black_around_the_primarys_picture(self):
        self.save(self.check_mirror(), "mode-3")


class ThreeMonitors(MonitorCase):
    layout_key = "three"

    def test_mode_1_every_monitor_shows_its_own_bubbles(self):
        self.save(self.check_own_worlds(), "mode-1")


class OverlappingMonitors(MonitorCase):
    """Monitors at the primary's origin, as a mirrored projector reports them: bubbles show on
    the whole primary, nothing of ours lies over it, and its buttons work as with one monitor."""

    def assert_primary_on_top(self):
        ours = self.windows(SAVER_CLASS, BLACKOUT_CLASS, MONITOR_CLASS)
        self.assertTrue(ours and ours[0]["class"] == SAVER_CLASS,
                        "z-order from the top: %s" % [(w["class"], w["rect"]) for w in ours])

    def check_covered_outside_the_primary(self, saver):
        primary = self.layout.primary
        partial = [m for m in self.layout.others if not inside(m, primary)]
        found = self.assert_other_windows(BLACKOUT_CLASS, partial) if partial else []
        if not partial:
            # Given the time the saver takes to make its other windows.
            self.assert_runs_on(saver, 1.0)
            self.assert_no_windows(BLACKOUT_CLASS, MONITOR_CLASS)
        for window in found:
            left, top = window["rect"][:2]
            region = window["region"]
            self.assertIsNotNone(region, "the black window over %s has no region" % (window["rect"],))
            covered = [offset(r, left, top) for r in region]
            outside = area(window["rect"]) - area(intersection(window["rect"], primary))
            self.assertEqual(sum(area(r) for r in covered), outside, "region %s" % covered)
            for rect in covered:
                self.assertEqual(area(intersection(rect, primary)), 0, "region %s covers the primary" % (rect,))
        self.assert_primary_on_top()
        # The first bubbles enter at the corner, where the other monitors lie too.
        self.assert_enters_at_corners([(primary, primary[:2])])
        shot = self.h.shot()
        for window in found:
            for rect in window["region"]:
                self.assertTrue(self.all_black(shot, offset(rect, *window["rect"][:2])), "not black: %s" % (rect,))

    def check_overlap(self, mode, clicks):
        saver, _ = self.start_mode(mode)
        self.check_covered_outside_the_primary(saver)
        self.assert_runs_on(saver, 0.2)
        self.stop_with_escape(saver)
        for name, pointer, outcome in clicks:
            with self.subTest(name):
                self.fresh()
                saver, _ = self.start_mode(mode, pointer=pointer)
                self.assert_runs_on(saver, 0.5, "before the click")
                self.h.xdotool("click", "1")
                self.check_outcome(saver, outcome, name)
                self.h.end_leftovers()


class MirroredMonitor(OverlappingMonitors):
    layout_key = "mirrored"

    def test_every_mode_bubbles_show_and_a_left_click_toggles_the_overlay(self):
        # A monitor within the primary's rectangle gets no window whatever the choice.
        for mode in (None, BLACK, OWN, SPANNED, MIRRORED):
            with self.subTest("Monitory %s" % mode):
                self.fresh()
                self.check_overlap(mode, [("left click over both monitors", START_POINTER, OVERLAY),
                                          ("left click near the corner", (100, 100), OVERLAY)])


class PartlyOverlappingMonitor(OverlappingMonitors):
    layout_key = "overlapping"

    def test_mode_0_black_only_outside_the_primary(self):
        self.check_overlap(None, [("left click over both monitors", START_POINTER, OVERLAY),
                                  ("left click over the black part", (1150, 300), ENDS)])
