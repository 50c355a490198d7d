"""The full-screen saver on two monitors: bubbles on the primary one, black over the other,
and the other's pointer and buttons wake the saver while the key and focus rules hold.

The group brings its own screen (an Xvfb host with a two-head Xinerama Xephyr inside, which
Wine sees as two monitors) and its own prefix and wineserver; see private_wine.py.
"""
import os
import subprocess

import harness
import private_wine
import screen
from harness import E2eCase, poll

PRIMARY_SIZE = (1024, 768)
SECONDARY_SIZE = (800, 600)
PRIMARY = (0, 0) + PRIMARY_SIZE
SECONDARY = (1024, 0, 1024 + SECONDARY_SIZE[0], SECONDARY_SIZE[1])
ROOT_COLOUR = "#3366cc"
ROOT_RGB = (0x33, 0x66, 0xCC)

BLACKOUT_CLASS = "ScreenSaverBlack"
WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_BORDER = 0x80000000, 0x10000000, 0x00C00000, 0x00800000
WS_EX_TOPMOST, WS_EX_NOACTIVATE = 0x00000008, 0x08000000

# Where the pointer stands when a case over the secondary monitor starts the saver.
SECONDARY_START = (1400, 300)

# Pointer positions over the secondary, relative to SECONDARY_START, and whether they end it.
SECONDARY_POINTER_CASES = [
    ("4 px right", [(4, 0)], False),
    ("4 px left", [(-4, 0)], False),
    ("200 px down, 4 px right", [(0, 200), (4, 200)], False),
    ("5 px right", [(5, 0)], True),
    ("5 px left", [(-5, 0)], True),
    ("3 px, then 5 px right in steps", [(3, 0), (5, 0)], True),
]

# Buttons pressed over the secondary; every one ends the run.
SECONDARY_BUTTON_CASES = [("left", "1"), ("right", "3"), ("middle", "2")]

# Keys with two monitors: where the pointer stands, what is sent, and whether the run ends.
KEY_CASES = [
    ("Enter released over the primary", harness.START_POINTER, [("key", "Return")], False),
    ("Escape released over the primary", harness.START_POINTER, [("key", "Escape")], True),
    ("letter released over the primary", harness.START_POINTER, [("key", "a")], True),
    ("Enter released over the secondary", SECONDARY_START, [("key", "Return")], False),
    ("Escape released over the secondary", SECONDARY_START, [("key", "Escape")], True),
]


class DisplayHarness(harness.Harness):
    """The harness with its X tools pointed at the display of its own environment."""

    def screen_size(self):
        return PRIMARY_SIZE

    def shot(self):
        return screen.take(env=self.env)

    def save_png(self, shot, path):
        header = b"P6\n%d %d\n255\n" % (shot.width, shot.height)
        subprocess.run(["convert", "ppm:-", path], input=header + shot.data, check=True, timeout=30)


class TwoMonitors(E2eCase):
    own_box = True

    @classmethod
    def setUpClass(cls):
        outer = E2eCase.harness
        cls.wine = private_wine.PrivateWine(outer.work,
                                            screen=private_wine.NestedScreen([PRIMARY_SIZE, SECONDARY_SIZE]),
                                            base_env=outer.env)
        cls.addClassCleanup(cls.wine.stop)
        cls.wine.start()
        cls.harness = DisplayHarness(outer.scr, outer.helpers, os.path.join(outer.work, "two-monitors"))
        cls.harness.env = cls.wine.env
        cls.addClassCleanup(cls.harness.end_leftovers)
        subprocess.run(["xsetroot", "-solid", ROOT_COLOUR], env=cls.wine.env, check=True, timeout=20)

    def setUp(self):
        super().setUp()
        code, lines = self.h.helper("e2e-monitors")
        monitors = [l for l in lines if l.startswith("monitor ")]
        self.assertEqual(monitors, ["monitor 0,0,1024,768 primary=1", "monitor 1024,0,1824,600 primary=0"],
                         "Wine does not see the two monitors: %s" % lines)

    def start_at(self, pointer):
        self.h.pointer_to(*pointer)
        saver, window = self.start_fullscreen()
        return saver, window

    def secondary_pixels(self, shot):
        """The colours seen on the secondary monitor, with their counts."""
        counts = {}
        region = shot.crop(*SECONDARY)
        for i in range(0, len(region.data), 3):
            colour = tuple(region.data[i:i + 3])
            counts[colour] = counts.get(colour, 0) + 1
        return counts

    def test_bubbles_on_the_primary_and_black_on_the_secondary(self):
        before = self.h.shot()
        self.assertEqual(self.secondary_pixels(before), {ROOT_RGB: 800 * 600}, "the bare root is not painted")
        saver, window = self.start_fullscreen()
        self.assertEqual(window["rect"], PRIMARY, "the bubble window covers the primary monitor")

        black = self.h.find_window(cls=BLACKOUT_CLASS, timeout=5)
        self.assertIsNotNone(black, "no black window")
        self.assertEqual(black["rect"], SECONDARY)
        self.assertEqual(black["style"] & (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER), WS_POPUP | WS_VISIBLE)
        self.assertEqual(black["exstyle"] & (WS_EX_TOPMOST | WS_EX_NOACTIVATE), WS_EX_TOPMOST | WS_EX_NOACTIVATE)

        def both():
            shot = self.h.shot()
            on_primary = screen.bubbles(shot, PRIMARY)
            return shot if on_primary and self.secondary_pixels(shot) == {screen.BLACK: 800 * 600} else None

        shot = poll(both, 8, 0.3)
        last = self.h.shot()
        self.assertIsNotNone(shot, "no bubbles on the primary with an all-black secondary; secondary colours: %s"
                             % sorted(self.secondary_pixels(last).items(), key=lambda kv: -kv[1])[:5])
        # The black window took no focus: nothing ends the run.
        self.assert_runs_on(saver, 2.0, "two seconds after the start")
        later = poll(lambda: (lambda s: s if s.differs_from(shot, PRIMARY) else None)(self.h.shot()), 3, 0.5)
        self.assertIsNotNone(later, "the bubbles do not move")
        self.assertEqual(self.secondary_pixels(later), {screen.BLACK: 800 * 600}, "something drawn on the secondary")
        self.h.save_png(later, os.path.join(self.h.work, "two-monitors.png"))
        self.stop_with_escape(saver)

    def test_pointer_over_the_secondary(self):
        for name, moves, ends in SECONDARY_POINTER_CASES:
            with self.subTest(name):
                self.fresh()
                saver, _ = self.start_at(SECONDARY_START)
                self.assert_runs_on(saver, 0.5, "before the pointer moved")
                self.walk_pointer(saver, SECONDARY_START, moves, ends, name)
                if not ends:
                    self.stop_with_escape(saver, "after %s" % name)
                self.h.end_leftovers()

    def test_button_over_the_secondary_ends_the_saver(self):
        for name, button in SECONDARY_BUTTON_CASES:
            with self.subTest(name):
                self.fresh()
                saver, _ = self.start_at(SECONDARY_START)
                self.assert_runs_on(saver, 0.5, "before the click")
                self.h.xdotool("click", button)
                self.assert_exit(saver, 1, what="after a %s click over the secondary" % name)
                self.assertTrue(self.h.wait_window_gone(caption=harness.INFO_CAPTION, timeout=1),
                                "an info dialog is open")
                self.h.end_leftovers()

    def test_key_releases_with_two_monitors(self):
        self.check_key_cases(KEY_CASES)

    def test_another_window_taking_the_focus_ends_the_saver(self):
        saver, _ = self.start_fullscreen()
        self.assert_runs_on(saver, 0.5)
        code, lines = self.h.helper("e2e-focus", "1500")
        self.assertIn("focus foreground=1", lines)
        self.assert_exit(saver, 1, what="after another window took the focus")
