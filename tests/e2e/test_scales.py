"""The full-screen saver on a scaled display (Wine's LogPixels at 120, 144 and 192 DPI): the
program reports itself aware of each monitor's DPI, its bubble, outline and glint come out
scaled and sharp, and the pointer must travel 5 logical pixels sideways to end it. Next to
the 96 DPI frame, a 144 DPI one is kept as PNG files in the case's work folder.
"""
import os
import subprocess

import screen
from harness import START_POINTER, E2eCase, poll

X0, Y0 = START_POINTER
WITH_DPI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "with-dpi")

DIAMETER = 50
GLINT_OFFSET = DIAMETER // 5
GLINT_SIZE = (13, 12)  # the art's size; every column and row of it holds a white pixel
WHITE = (255, 255, 255)


def whole_scale(dpi):
    return max(1, (dpi + 48) // 96)


def ending_distance(dpi):
    """The least sideways move, in the monitor's pixels, with |dx| x 96 >= 5 x DPI."""
    return (5 * dpi + 95) // 96


class ScaledDisplay(E2eCase):
    def set_dpi(self, dpi):
        """LogPixels of this case's prefix, taken by a server started afresh."""
        env = dict(self.h.env)
        subprocess.run([WITH_DPI, str(dpi), "true"], env=env, check=True, timeout=240,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        code, lines = self.h.helper("e2e-dpi")
        self.assertIn("system dpi=%d" % dpi, lines, "the prefix did not take LogPixels %d" % dpi)
        # A window made right after a program of the prefix ended may never be mapped.
        self.h.pointer_to(*START_POINTER)

    def one_bubble(self):
        self.h.reg("dword", "count", 1, "dword", "diameter", DIAMETER, "dword", "flash", 0)

    def shot_with_whole_bubble(self, timeout=10):
        """A screenshot in which the one bubble lies wholly on the screen, away from its edges."""
        def whole():
            shot = screen.take()
            points = shot.points("bubble")
            if not points:
                return None
            xs, ys = zip(*points)
            if min(xs) < 4 or min(ys) < 4 or max(xs) > shot.width - 5 or max(ys) > shot.height - 5:
                return None
            return shot
        shot = poll(whole, timeout, 0.2)
        self.assertIsNotNone(shot, "the bubble never stood wholly on the screen")
        return shot

    def check_scaled_bubble(self, shot, dpi):
        scale = dpi / 96
        whole = whole_scale(dpi)
        lit = set(shot.points("equal", WHITE))
        outline = [p for p in shot.points("bubble") if p not in lit]
        xs, ys = zip(*outline)
        left, top, right, bottom = min(xs), min(ys), max(xs), max(ys)
        # The outline's rectangle is the logical one times the scale, each edge rounded.
        for name, size in (("width", right - left + 1), ("height", bottom - top + 1)):
            self.assertLessEqual(abs(size - DIAMETER * scale), 2, "outline %s %d at %d DPI" % (name, size, dpi))
        # Its left side, across the middle third of its height, at its thinnest.
        rows = {}
        for x, y in outline:
            rows.setdefault(y, []).append(x)
        third = (bottom - top) // 3
        runs = []
        for y in range(top + third, bottom - third + 1):
            row = sorted(rows.get(y, []))
            if not row:
                continue
            run = 1
            while run < len(row) and row[run] == row[0] + run:
                run += 1
            runs.append(run)
        self.assertTrue(runs, "no outline in the middle rows")
        self.assertEqual(min(runs), whole, "outline width at %d DPI" % dpi)
        # The glint: the art enlarged by the whole scale, about the glint offset times the scale in.
        gxs, gys = zip(*lit)
        glint = (min(gxs), min(gys), max(gxs) - min(gxs) + 1, max(gys) - min(gys) + 1)
        self.assertEqual(glint[2:], (GLINT_SIZE[0] * whole, GLINT_SIZE[1] * whole), "glint size at %d DPI" % dpi)
        self.assertLessEqual(abs(glint[0] - left - GLINT_OFFSET * scale), 2, "glint place")
        self.assertLessEqual(abs(glint[1] - top - GLINT_OFFSET * scale), 2, "glint place")

    def check_at(self, dpi):
        self.set_dpi(dpi)
        self.one_bubble()
        saver, window = self.start_fullscreen()
        width, height = self.h.screen_size()
        self.assertEqual(window["rect"], (0, 0, width, height), "the window covers the monitor in its own pixels")
        code, lines = self.h.helper("e2e-dpi", "--class", "ScreenSaver")
        self.assertIn("window found=1 awareness=2 dpi=%d" % dpi, lines, "the saver's window is not per-monitor aware")
        self.check_scaled_bubble(self.shot_with_whole_bubble(), dpi)
        self.stop_with_escape(saver)

        # One pixel short of 5 logical pixels keeps the saver running; 5 logical pixels end it.
        distance = ending_distance(dpi)
        for sign in (1, -1):
            with self.subTest(direction="right" if sign > 0 else "left"):
                self.h.end_leftovers()
                self.h.pointer_to(X0, Y0)
                saver, _ = self.start_fullscreen()
                self.assert_runs_on(saver, 0.5, "before the pointer moved")
                self.walk_pointer(saver, (X0, Y0), [(sign * (distance - 1), 0)], False,
                                  "%d px at %d DPI" % (distance - 1, dpi))
                self.walk_pointer(saver, (X0, Y0), [(sign * distance, 0)], True, "%d px at %d DPI" % (distance, dpi))

    def test_at_120_dpi(self):
        self.check_at(120)

    def test_at_144_dpi(self):
        self.check_at(144)

    def test_at_192_dpi(self):
        self.check_at(192)

    def test_frames_at_96_and_144_dpi_side_by_side(self):
        """The same settings and the same stage of a run at 96 and at 144 DPI, kept as PNG files:
        frame-96.png, frame-144.png and both side by side in frames-96-144.png."""
        paths = {}
        for dpi in (96, 144):
            self.fresh()
            self.set_dpi(dpi)
            self.h.reg("dword", "count", 6, "dword", "diameter", DIAMETER, "dword", "flash", 0)
            saver, _ = self.start_fullscreen()
            self.h.xdotool("click", "1")  # the test overlay, whose text is scaled too
            spread = poll(lambda: self.spread_with_overlay(screen.take()), 20, 0.2)
            self.assertIsNotNone(spread, "no frame with the overlay and bubbles well inside")
            paths[dpi] = os.path.join(self.h.work, "frame-%d.png" % dpi)
            subprocess.run(["import", "-window", "root", paths[dpi]], check=True, timeout=30)
            self.stop_with_escape(saver)
        both = os.path.join(self.h.work, "frames-96-144.png")
        subprocess.run(["convert", paths[96], paths[144], "+append", both], check=True, timeout=60)
        self.assertTrue(os.path.getsize(both) > 0)

    @staticmethod
    def spread_with_overlay(shot):
        """The shot once the overlay shows and the bubbles have come well away from the corner."""
        if not shot.points("equal", screen.OVERLAY_GREY, (0, 0, 640, 160)):
            return None
        points = shot.points("bubble")
        return shot if points and max(x for x, _ in points) > 150 else None
