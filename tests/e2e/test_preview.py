"""The preview inside a window of another program: its window, its end, and its pixels.

Under Wine a child whose parent belongs to another process gets no drawable, so the pixels are
checked with the desktop window of a small virtual desktop as the parent. That desktop lives in
a prefix of its own, with its own wineserver, because it changes the screen size that the
prefix's later processes see.
"""
import os
import shutil
import subprocess
import time

import screen
from harness import PREVIEW_CAPTION, E2eCase, poll, preview_child, windows_path
from private_wine import clone_prefix

WS_CHILD = 0x40000000

PARENT_SIZES = [
    ("larger than the world", 200, 150),
    ("the world's size", 150, 110),
    ("smaller than the world", 100, 80),
]

DESKTOP_NAME = "e2eprev"
DESKTOP_SIZE = (150, 110)
PREVIEW_COUNT = 3
STORED_DIAMETER = 80  # the preview draws diameter 10 whatever is stored


def host_report(lines):
    child = [l for l in lines if l.startswith("child ")]
    return {
        "child": child[0] if child else None,
        "childpos": next((l for l in lines if l.startswith("childpos ")), None),
        "exit": next((l for l in lines if l.startswith("exit ")), None),
    }


class PreviewHost(E2eCase):
    def test_preview_window_in_a_parent_and_its_end(self):
        for name, width, height in PARENT_SIZES:
            with self.subTest(name):
                code, lines = self.h.helper("e2e-preview-host", "--size", "%dx%d" % (width, height), "--hold", 500,
                                            "--timeout", 10000, windows_path(self.h.scr), timeout=60)
                report = host_report(lines)
                fields = preview_child(lines)
                self.assertIsNotNone(fields, "no MNahled child: %s" % lines)
                self.assertEqual(fields["class"], "MNahled")
                self.assertEqual(fields["caption"], PREVIEW_CAPTION)
                self.assertEqual(fields["client"], "%d,%d" % (width, height), "child size")
                self.assertTrue(int(fields["style"], 16) & WS_CHILD, "not a child window")
                self.assertEqual(report["childpos"], "childpos 0,0,%d,%d ownpid=1" % (width, height))
                self.assertIn("alive-before-end=1", lines, "the preview ended before its parent")
                self.assertEqual(report["exit"], "exit 1", "exit after the parent was destroyed: %s" % lines)
                self.assertTrue(self.h.mutex_free(5))


class PreviewPixels(E2eCase):
    @classmethod
    def setUpClass(cls):
        h = cls.harness
        cls.env = dict(h.env)
        cls.env["WINEPREFIX"] = clone_prefix(os.path.join(h.work, "wineprefix-desktop"))
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=cls.env)
        # Its own server, with Wine's services kept away from this runner's pipes.
        subprocess.run(["wineserver", "-p"], timeout=60, **quiet)

    @classmethod
    def tearDownClass(cls):
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=cls.env)
        subprocess.run(["wineserver", "-k"], timeout=60, **quiet)
        subprocess.run(["wineserver", "-w"], timeout=60, **quiet)
        shutil.rmtree(cls.env["WINEPREFIX"], ignore_errors=True)

    def desktop_window(self):
        out = subprocess.run(["xdotool", "search", "--name", "^%s - Wine desktop$" % DESKTOP_NAME],
                             capture_output=True, text=True, timeout=20).stdout.split()
        return out[0] if out else None

    def test_preview_pixels_in_a_virtual_desktop(self):
        self.h.reg("delete", "dword", "count", PREVIEW_COUNT, "dword", "diameter", STORED_DIAMETER, env=self.env)
        hold = os.path.join(self.h.work, "hold-preview-pixels")
        if os.path.exists(hold):
            os.unlink(hold)
        host = self.h.start(["explorer", "/desktop=%s,%dx%d" % ((DESKTOP_NAME,) + DESKTOP_SIZE),
                             os.path.join(self.h.helpers, "e2e-preview-host.exe"), "--desktop", "--hold-file",
                             windows_path(hold), "--timeout", "60000", windows_path(self.h.scr)], env=self.env)
        try:
            self.assertTrue(poll(lambda: host_report(host.lines())["child"], 20), "no preview: %s" % host.output())
            window = poll(self.desktop_window, 10)
            self.assertIsNotNone(window, "no virtual desktop window")
            width, height = DESKTOP_SIZE
            world = (0, 0, 150, 110)

            # Bubbles of diameter 10, as many as stored; wait until all have entered.
            shots, counts = [], []
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline and (len(shots) < 6 or max(counts) < PREVIEW_COUNT):
                shot = screen.take(window)
                self.assertEqual((shot.width, shot.height), (width, height))
                shots.append(shot)
                seen = screen.bubbles(shot, world, min_size=4)
                counts.append(len(seen))
                for left, top, right, bottom, _ in seen:
                    if len(seen) == PREVIEW_COUNT:
                        self.assertLessEqual(right - left + 1, 12, "bubble %s wider than 10" % ((left, top, right,
                                                                                                bottom),))
                        self.assertLessEqual(bottom - top + 1, 12, "bubble %s taller than 10" % ((left, top, right,
                                                                                                 bottom),))
                time.sleep(0.3)
            self.assertEqual(max(counts), PREVIEW_COUNT, "bubble counts seen: %s" % counts)
            self.assertTrue(any(shots[0].differs_from(s, (0, 0, 150, 90)) for s in shots[1:]),
                            "the preview does not move")
            sizes = [max(r - l + 1, b - t + 1) for l, t, r, b, _ in screen.bubbles(shots[-1], world, 4)]
            self.assertTrue(sizes and all(9 <= s <= 12 for s in sizes), "bubble sizes %s" % sizes)

            # The pale-yellow caption rests on the bottom edge, centred.
            caption = shots[-1].points("equal", screen.CAPTION_YELLOW)
            self.assertGreater(len(caption), 20, "no caption pixels")
            xs, ys = zip(*caption)
            self.assertGreaterEqual(min(ys), height - 25, "caption too high")
            self.assertLess(abs((min(xs) + max(xs)) / 2 - width / 2), 10, "caption not centred")

            # Input over the preview changes nothing.
            self.h.xdotool("mousemove", 40, 40)
            self.h.xdotool("click", "1")
            self.h.xdotool("key", "Escape")
            self.h.xdotool("mousemove", 90, 60)
            self.assertIsNone(poll(lambda: host_report(host.lines())["exit"], 1.0), "the preview ended on input")
            self.assertEqual(len(screen.take(window).points("equal", screen.OVERLAY_GREY)), 0, "overlay shown")

            open(hold, "w").close()
            self.assertTrue(poll(lambda: host_report(host.lines())["exit"], 15), "the preview did not end")
            self.assertEqual(host_report(host.lines())["exit"], "exit 1")
        finally:
            open(hold, "w").close()
            host.wait(5)
            host.kill()
            os.unlink(hold)
            self.h.reg("delete", env=self.env)
