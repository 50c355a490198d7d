"""Under Debian's real mate-screensaver: the theme file that cmake --install puts in
share/applications/screensavers names the installed program by its full path; MATE, with that
theme chosen in its settings, runs it on its window at the screen's top-left; a run paused
with SIGSTOP and let go with SIGCONT goes on from where it stood, with no burst of the ticks
it missed; at deactivate the process ends."""
import configparser
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import x11_harness as h

BUILD = os.environ.get("PLOVATKY_BUILD", "")
INSTALLED = "/usr/libexec/xscreensaver/plovatky"
THEME = "applications/screensavers/plovatky.desktop"
# The motion moves a bubble at most this many pixels a tick along either axis.
STEP_PX = 2
TICK_S = 0.05
PAUSE_TICKS = 120
# A bubble entering meanwhile appears here: left out of the before-and-after comparison.
SPAWN_CORNER = 80
STOP_LIMIT_S = 1.0  # ours ends within a few milliseconds of its signal; the rest is scheduling


def install(prefix, destdir=None):
    env = dict(os.environ)
    if destdir:
        env["DESTDIR"] = destdir
    result = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], env=env, capture_output=True,
                            text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return os.path.join(destdir, prefix.lstrip("/")) if destdir else prefix


def read_theme(root):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(os.path.join(root, "share", THEME), encoding="utf-8") as f:
        parser.read_file(f)
    return parser["Desktop Entry"]


def near(points, others, reach):
    """Whether every point lies within reach (along both axes) of one of others."""
    index = set(others)
    return all(any((x + dx, y + dy) in index for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))
               for x, y in points)


def away_from_spawn(points):
    return [(x, y) for x, y in points if x >= SPAWN_CORNER or y >= SPAWN_CORNER]


class ThemeFile(unittest.TestCase):
    def test_names_the_program_under_the_install_prefix(self):
        work = h.temp_dir("theme")
        try:
            for name, prefix, destdir in [("another prefix", os.path.join(work, "prefix"), None),
                                          ("the package's", "/usr", os.path.join(work, "staging"))]:
                with self.subTest(prefix=name):
                    root = install(prefix, destdir)
                    theme = read_theme(root)
                    program = os.path.join(prefix, "libexec/xscreensaver/plovatky")
                    self.assertEqual(theme["Exec"], program + " -root")
                    self.assertEqual(theme["TryExec"], program)
                    self.assertTrue(os.access(os.path.join(root, "libexec/xscreensaver/plovatky"), os.X_OK))
                    self.assertEqual(theme["Type"], "Application")
                    self.assertEqual(theme["Categories"], "Screensaver;")
                    self.assertEqual(theme["OnlyShowIn"], "MATE;")
                    self.assertEqual(theme["Name"], "Plovatky")
                    self.assertTrue(theme["Name[cs]"] and theme["Comment"] and theme["Comment[cs]"])
                    self.assertIn("plovatky", theme["Comment[cs]"].lower())
        finally:
            shutil.rmtree(work, ignore_errors=True)


class UnderMate(unittest.TestCase):
    def setUp(self):
        self.work = h.temp_dir("mate-install")
        h.open_to_everyone(self.work)
        self.root = install("/usr", os.path.join(self.work, "staging"))
        self.server = h.XServer("1024x768")
        self.env = self.server.env()
        self.mate = h.MateSaver(self.server.display, "mate", os.path.join(self.root, "share"),
                                os.path.join(self.root, "libexec", "xscreensaver"),
                                [("mode", "'single'"), ("themes", "['screensavers-plovatky']"),
                                 ("lock-enabled", "false"), ("idle-activation-enabled", "false")])
        self.ours = None

    def tearDown(self):
        if self.ours is not None and h.running(self.ours):
            os.kill(self.ours, signal.SIGCONT)
        self.mate.close()
        self.server.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def lit(self, box=None):
        return h.lit_pixels(h.screenshot(self.env), box)

    def still_shot(self):
        """A shot of a stopped run once the server has drawn all it was sent: two alike in a row."""
        shots = [self.lit()]
        for _ in range(50):
            shots.append(self.lit())
            if shots[-1] == shots[-2]:
                return shots[-1]
        self.fail("the picture never stood still")

    def test_runs_pauses_goes_on_and_ends(self):
        self.mate.start()
        self.assertEqual(self.lit((0, 0, 200, 200)), [])
        result = self.mate.command("--activate")
        self.assertEqual(result.returncode, 0, result.stderr)
        found = h.wait_until(lambda: self.mate.programs(INSTALLED), 60)
        self.assertTrue(found, "MATE never ran ours:\n" + self.mate.read_log())
        self.ours = found[0]
        self.assertEqual(h.process_args(self.ours), [INSTALLED.encode(), b"-root"])
        self.assertIn(b"XSCREENSAVER_WINDOW", h.process_environ(self.ours))
        self.assertTrue(h.wait_until(lambda: self.lit((0, 0, 80, 80)), 30), "no bubble entering at the top-left")
        # Bubbles that have travelled a little, all still from the corner.
        travelled = h.wait_until(lambda: [p for p in self.lit() if p[0] + p[1] > 250], 60)
        self.assertTrue(travelled, "the bubbles never left the corner")
        self.assertLess(max(x + y for x, y in self.lit()), 700, "bubbles elsewhere than from the corner")
        h.save_shot(self.env, "mate.png")
        # A longer pause when the machine was too slow to show the first frame after SIGCONT
        # soon enough to tell one tick from a burst.
        told = False
        for ticks in (PAUSE_TICKS, 4 * PAUSE_TICKS, 16 * PAUSE_TICKS):
            if self.check_pause(ticks):
                told = True
                break
        self.assertTrue(told, "the machine never showed a frame soon enough after SIGCONT to tell")
        self.check_deactivate()

    def check_pause(self, ticks):
        """Pauses ours for so many ticks; false when the first frame after came too late to tell."""
        os.kill(self.ours, signal.SIGSTOP)
        before = self.still_shot()
        time.sleep(ticks * TICK_S)
        self.assertEqual(self.lit(), before, "drawn while stopped")
        resumed = time.monotonic()
        os.kill(self.ours, signal.SIGCONT)
        after = h.wait_until(lambda: (lambda shot: shot != before and shot)(self.lit()), 30, 0.0)
        took = time.monotonic() - resumed
        self.assertTrue(after, "nothing drawn after SIGCONT")
        # As many ticks as could have come since SIGCONT, and one more: a burst of the missed
        # ones would move the bubbles by up to a hundred times as much.
        reach = STEP_PX * (int(took / TICK_S) + 2)
        if reach >= STEP_PX * ticks / 4:
            return False
        moved_from, moved_to = away_from_spawn(before), away_from_spawn(after)
        self.assertTrue(near(moved_to, before, reach) and near(moved_from, after, reach),
                        "the world jumped on after SIGCONT (reach %d px in %.2f s)" % (reach, took))
        sys.stderr.write("after a pause of %d ticks: the first frame %.0f ms after SIGCONT, within %d px\n"
                         % (ticks, took * 1000, reach))
        return True

    def check_deactivate(self):
        result = self.mate.command("--deactivate")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The clock starts once MATE's log says it is stopping the job (it then sends SIGTERM).
        told = h.wait_until(lambda: "stopping job" in self.mate.read_log(), 60, 0.02)
        self.assertTrue(told, "MATE never stopped the job:\n" + self.mate.read_log())
        gone = h.wait_until(lambda: not h.running(self.ours), STOP_LIMIT_S, 0.02)
        self.assertTrue(gone, "ours still runs a second after MATE stopped it:\n" + self.mate.read_log())
        self.assertEqual(self.mate.programs(INSTALLED), [])


if __name__ == "__main__":
    unittest.main()
