"""The stored settings reach the full-screen saver: how many bubbles, and how large."""
import time

import screen
from harness import E2eCase, poll

# Stored diameter, with a single bubble so that nothing overlaps its outline.
DIAMETER_CASES = [
    ("diameter 20", 20),
    ("default diameter 50", None),
    ("diameter 100", 100),
]


class SettingsUsed(E2eCase):
    def bubble_counts(self, seconds, interval=0.5):
        """Counts of bubbles seen on screenshots taken over the given time."""
        counts = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            counts.append(len(screen.bubbles(screen.take())))
            time.sleep(interval)
        return counts

    def test_stored_count_5_shows_5_bubbles(self):
        self.h.reg("dword", "count", 5)
        saver, _ = self.start_fullscreen()
        # Each bubble waits until the one before has left the corner: allow them time to enter.
        counts = []
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline and (not counts or max(counts) < 5):
            counts.append(len(screen.bubbles(screen.take())))
            time.sleep(0.5)
        counts += self.bubble_counts(6)
        # Two bubbles that touch look like one, so a frame may show fewer; never more.
        self.assertEqual(max(counts), 5, "bubble counts seen: %s" % counts)
        self.assert_runs_on(saver, 0.1)
        self.stop_with_escape(saver)

    def test_stored_diameter_sets_the_bubble_size(self):
        for name, diameter in DIAMETER_CASES:
            with self.subTest(name):
                self.fresh()
                self.h.reg("dword", "count", 1)
                if diameter is not None:
                    self.h.reg("dword", "diameter", diameter)
                expected = diameter or 50
                saver, _ = self.start_fullscreen()
                # Judged once the bubble has left the screen's edges behind.
                seen = poll(lambda: (lambda b: b if len(b) != 1 or (b[0][0] > 1 and b[0][1] > 1) else None)(
                    screen.bubbles(screen.take())), 5, 0.2)
                self.assertEqual(len(seen), 1, "bubbles seen: %s" % seen)
                left, top, right, bottom, _ = seen[0]
                # Arc's outline of the inscribed circle spans the rectangle within a pixel.
                self.assertAlmostEqual(right - left + 1, expected, delta=2, msg="width of %s" % (seen[0],))
                self.assertAlmostEqual(bottom - top + 1, expected, delta=2, msg="height of %s" % (seen[0],))
                self.stop_with_escape(saver)
                self.h.end_leftovers()
                self.h.reg("delete")
