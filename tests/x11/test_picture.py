"""The picture: every bubble the world has in play as a one-pixel outline in its colour with
the glint from the art at its place, and nothing else on the screen (no trails), after
hundreds of ticks drawn as changed parts only."""
import json
import os
import shutil
import subprocess
import unittest

import x11_harness as h

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "art", "glint.txt")


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def glint_rows():
    lines = _read(ART).split("\n")
    start = lines.index("pixels") + 1
    return lines[start:lines.index("end", start)]


def colour_rgb(colour):
    return colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF


class Bubble:
    def __init__(self, slot, glint_offset, glint_size):
        self.left, self.top, self.right, self.bottom = slot[0:4]
        self.rgb = colour_rgb(slot[10])
        self.gx, self.gy = self.left + glint_offset, self.top + glint_offset
        self.gw, self.gh = glint_size
        self.box = (min(self.left, self.gx), min(self.top, self.gy), max(self.right, self.gx + self.gw),
                    max(self.bottom, self.gy + self.gh))

    def holds(self, x, y):
        return self.box[0] <= x < self.box[2] and self.box[1] <= y < self.box[3]


def overlaps(box, other):
    return box[0] < other[2] and other[0] < box[2] and box[1] < other[3] and other[1] < box[3]


class Picture(unittest.TestCase):
    def check_picture(self, shot, world, bubbles, full_screen, allowed=()):
        rows = glint_rows()
        for k, b in enumerate(bubbles):
            later = [o.box for o in bubbles[k + 1:]]
            d = b.right - b.left
            mid = d // 2
            # The outline's four extremes, each within a pixel of where the circle touches its square.
            probes = {
                "top": [(b.left + mid + dx, b.top) for dx in (-2, -1, 0, 1)],
                "bottom": [(b.left + mid + dx, b.bottom - 1) for dx in (-2, -1, 0, 1)],
                "left": [(b.left, b.top + mid + dy) for dy in (-2, -1, 0, 1)],
                "right": [(b.right - 1, b.top + mid + dy) for dy in (-2, -1, 0, 1)],
            }
            for side, points in probes.items():
                region = (min(p[0] for p in points), min(p[1] for p in points),
                          max(p[0] for p in points) + 1, max(p[1] for p in points) + 1)
                inside = all(0 <= x < shot[0] and 0 <= y < shot[1] for x, y in points)
                mine = full_screen and overlaps(region, (b.gx, b.gy, b.gx + b.gw, b.gy + b.gh))
                if not inside or mine or any(overlaps(region, o) for o in later):
                    continue
                self.assertIn(b.rgb, [h.pixel(shot, x, y) for x, y in points],
                              "slot %d: no outline at its %s (%s)" % (k, side, region))
            glint_box = (b.gx, b.gy, b.gx + b.gw, b.gy + b.gh)
            if any(overlaps(glint_box, o) for o in later):
                continue
            for y in range(b.gh):
                for x in range(b.gw):
                    px, py = b.gx + x, b.gy + y
                    if not (0 <= px < shot[0] and 0 <= py < shot[1]):
                        continue
                    want = (255, 255, 255) if rows[y][x] == "X" else (0, 0, 0)
                    self.assertEqual(h.pixel(shot, px, py), want, "slot %d: glint pixel %d,%d" % (k, x, y))
        for x, y in h.lit_pixels(shot):
            if any(overlaps((x, y, x + 1, y + 1), a) for a in allowed):
                continue
            self.assertTrue(any(b.holds(x, y) for b in bubbles),
                            "pixel %d,%d lit where no bubble is: a trail" % (x, y))

    def bubbles_of(self, line, glint_offset, glint_size):
        world = json.loads(line)
        drawn = min(max(world["spawnedCount"], 0), 32)
        return world, [Bubble(s, glint_offset, glint_size) for s in world["bubbles"][:drawn]]

    def test_full_screen(self):
        # seed, ticks, diameter, flashes
        for seed, ticks, diameter, flashes in [(3, 300, 50, 0), (77, 700, 50, 4), (5, 900, 16, 0),
                                               (123, 1600, 24, 30)]:
            with self.subTest(seed=seed, ticks=ticks, diameter=diameter):
                server = h.XServer("1024x768")
                try:
                    env = server.env()
                    result = h.run([h.PROGRAM, "-root", "-seed", str(seed), "-diameter", str(diameter),
                                    "-flashes", str(flashes), "-trace-ticks", str(ticks)], env)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    # The root keeps the last frame after the program ended.
                    shot = h.screenshot(env)
                    world, bubbles = self.bubbles_of(result.stdout.splitlines()[-1], diameter // 5, (13, 12))
                    self.assertGreater(len(bubbles), 2)
                    self.check_picture(shot, world, bubbles, True)
                finally:
                    server.close()

    def test_preview(self):
        server = h.XServer("640x480")
        helper = None
        try:
            env = server.env()
            helper = h.start([h.TEST_WINDOW, "150", "110"], env, stdin=subprocess.PIPE)
            window = helper.stdout.readline().decode().strip()
            result = h.run([h.PROGRAM, "-window-id", window, "-seed", "11", "-trace-ticks", "900"], env)
            self.assertEqual(result.returncode, 0, result.stderr)
            shot = h.screenshot(env, window)
            world, bubbles = self.bubbles_of(result.stdout.splitlines()[-1], 5, (1, 1))
            self.assertGreater(len(bubbles), 2)
            caption = (0, 110 - 16, 150, 110)
            self.check_picture(shot, world, bubbles, False, allowed=[caption])
            yellow = [p for p in h.lit_pixels(shot, caption)
                      if (lambda r, g, b: r > 120 and g > 120 and b < r - 30)(*h.pixel(shot, *p))]
            self.assertGreater(len(yellow), 30, "no caption")
        finally:
            h.stop(helper)
            server.close()


if __name__ == "__main__":
    unittest.main()


@unittest.skipIf(os.environ.get("PLOVATKY_SANITIZED"), "the sanitizers' allocator comes first")
class NoAllocationWhileRunning(unittest.TestCase):
    def test_ticks_allocate_nothing(self):
        # The same run, short and long: the allocations belong to the start, none to a frame.
        # Xlib alone allocates now and then: the reply of the round trip it makes every 65536
        # requests to keep its sequence numbers, a few allocations per several hundred frames.
        counts = {}
        server = h.XServer("1024x768")
        try:
            for ticks in (300, 3000):
                out = os.path.join(h.temp_dir("alloc"), "count")
                env = server.env(LD_PRELOAD=os.environ["PLOVATKY_COUNT_ALLOCATIONS"], PLOVATKY_ALLOCATIONS=out)
                result = h.run([h.PROGRAM, "-root", "-seed", "8", "-diameter", "20", "-flashes", "5",
                                "-trace-ticks", str(ticks)], env, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(out) as f:
                    counts[ticks] = int(f.read())
                shutil.rmtree(os.path.dirname(out), ignore_errors=True)
        finally:
            server.close()
        self.assertGreater(counts[300], 0, "the counter counted nothing")
        self.assertLess((counts[3000] - counts[300]) * 100, 3000 - 300, counts)
