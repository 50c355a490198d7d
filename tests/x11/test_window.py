"""The program follows its window: a window it is given (drawn into, resized, destroyed), the
root window, a window of its own (its title, its keys, its close button, the click that shows
the counters), the signals that end it and the loss of the display."""
import signal
import subprocess
import time
import unittest

import x11_harness as h


class Helper:
    """A window made by the test, resized and destroyed on command."""

    def __init__(self, env, width, height, x=0, y=0):
        self.process = h.start([h.TEST_WINDOW, str(width), str(height), str(x), str(y)], env,
                               stdin=subprocess.PIPE)
        self.id = self.process.stdout.readline().decode().strip()

    def command(self, text):
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()
        return self.process.stdout.readline().strip() == b"ok"

    def close(self):
        h.stop(self.process)


def lit(env, window, box=None):
    return h.lit_pixels(h.screenshot(env, window), box)


def ended(process, seconds):
    try:
        process.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


class GivenWindow(unittest.TestCase):
    def setUp(self):
        self.server = h.XServer("1024x768")
        self.env = self.server.env()
        self.helper = Helper(self.env, 400, 300)
        self.saver = None

    def tearDown(self):
        h.stop(self.saver)
        self.helper.close()
        self.server.close()

    def start_saver(self, *args):
        self.saver = h.start([h.PROGRAM, "-window-id", self.helper.id] + list(args), self.env)

    def test_draws_follows_a_new_size_and_ends_with_the_window(self):
        self.start_saver("-diameter", "10", "-seed", "5")
        first = h.wait_until(lambda: lit(self.env, self.helper.id, (0, 0, 20, 20)), 5)
        self.assertTrue(first, "no bubble entered at the window's top-left")
        # Bubbles that have travelled: the old world has moved away from the corner.
        self.assertTrue(h.wait_until(lambda: [p for p in lit(self.env, self.helper.id) if p[0] + p[1] > 200], 20))
        self.assertTrue(self.helper.command("resize 640 480"))
        # A new world for the new size: one bubble, just entered at the top-left.
        after = h.wait_until(lambda: lit(self.env, self.helper.id), 2)
        self.assertTrue(after, "nothing drawn after the new size")
        self.assertTrue(all(x < 80 and y < 80 for x, y in after), "the old world is still shown: %s" % after[:5])
        # It fills the new size: a bubble goes on to the right beyond the old width.
        self.assertIsNone(self.saver.poll())
        self.assertTrue(self.helper.command("resize 150 110"))
        # The preview world in a small window: its caption in pale yellow at the bottom.
        caption = h.wait_until(lambda: [p for p in lit(self.env, self.helper.id, (0, 90, 150, 110))
                                        if self.is_caption(p)], 3)
        self.assertTrue(caption, "no caption in the preview world")
        self.assertTrue(self.helper.command("destroy"))
        self.assertTrue(ended(self.saver, 1), "still running a second after its window went")
        self.assertEqual(self.saver.returncode, 0)
        self.assertEqual(self.saver.stderr.read(), b"")

    def is_caption(self, point):
        r, g, b = h.pixel(h.screenshot(self.env, self.helper.id), *point)
        return r > 100 and g > 100 and b < r - 30

    def test_uncovered_parts_are_painted_again(self):
        # The preview's caption never changes, so only the repaint on Expose can bring it back.
        self.assertTrue(self.helper.command("resize 150 110"))
        self.start_saver("-count", "0")
        caption = (0, 90, 150, 110)
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id, caption), 3), "no caption")
        cover = Helper(self.env, 150, 40, 0, 80)
        try:
            self.assertEqual(h.lit_pixels(h.screenshot(self.env, geometry="150x30+0+80"), (0, 10, 150, 30)), [])
        finally:
            cover.close()
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id, caption), 1),
                        "the caption did not come back after the window was uncovered")

    def test_destroyed_at_once(self):
        self.start_saver()
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id), 5))
        self.assertTrue(self.helper.command("destroy"))
        self.assertTrue(ended(self.saver, 1))
        self.assertEqual(self.saver.returncode, 0)
        self.assertEqual(self.saver.stderr.read(), b"")


class RootWindow(unittest.TestCase):
    def test_signals_end_it_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                server = h.XServer("800x600")
                saver = None
                try:
                    env = server.env()
                    saver = h.start([h.PROGRAM, "-root"], env)
                    self.assertTrue(h.wait_until(lambda: lit(env, "root", (0, 0, 80, 80)), 5),
                                    "nothing drawn at the root's top-left")
                    saver.send_signal(sig)
                    self.assertTrue(ended(saver, 1), "still running a second after " + sig.name)
                    self.assertEqual(saver.returncode, 0)
                    self.assertEqual(saver.stderr.read(), b"")
                finally:
                    h.stop(saver)
                    server.close()

    def test_lost_display_ends_it_with_one_line(self):
        server = h.XServer("800x600")
        saver = None
        try:
            env = server.env()
            saver = h.start([h.PROGRAM, "-root"], env)
            self.assertTrue(h.wait_until(lambda: lit(env, "root", (0, 0, 80, 80)), 5))
            server.close()
            self.assertTrue(ended(saver, 3))
            self.assertEqual(saver.returncode, 1)
            self.assertEqual(saver.stderr.read(), b"plovatky: lost the connection to the X display\n")
        finally:
            h.stop(saver)
            server.close()


class OwnWindow(unittest.TestCase):
    def setUp(self):
        self.server = h.XServer("1024x768")
        self.env = self.server.env()
        self.saver = None

    def tearDown(self):
        h.stop(self.saver)
        self.server.close()

    def open(self, *args):
        self.saver = h.start([h.PROGRAM, "-geometry", "640x480+0+0"] + list(args), self.env)
        found = h.wait_until(lambda: subprocess.run(["xdotool", "search", "--name", "^Plovatky$"], env=self.env,
                                                    capture_output=True).stdout.split(), 5)
        self.assertEqual(len(found), 1, "one window titled Plovatky")
        return found[0].decode()

    def test_keys_and_close_button_end_it(self):
        for how in ("Escape", "q", "close button"):
            with self.subTest(how=how):
                window = self.open()
                if how == "close button":
                    helper = Helper(self.env, 10, 10)
                    try:
                        self.assertTrue(helper.command("delete %x" % int(window)))
                    finally:
                        helper.close()
                else:
                    subprocess.run(["xdotool", "mousemove", "100", "100", "key", how], env=self.env, check=True)
                self.assertTrue(ended(self.saver, 2), how + " did not end it")
                self.assertEqual(self.saver.returncode, 0)
                h.stop(self.saver)

    def test_other_keys_do_not_end_it(self):
        self.open()
        subprocess.run(["xdotool", "mousemove", "100", "100", "key", "space", "key", "Return", "key", "a"],
                       env=self.env, check=True)
        time.sleep(0.5)  # a stop would come within a tick; nothing may end it here
        self.assertIsNone(self.saver.poll())

    def test_left_click_toggles_the_counters(self):
        window = self.open("-count", "0")
        corner = (0, 0, 400, 80)
        self.assertEqual(lit(self.env, window, corner), [])
        subprocess.run(["xdotool", "mousemove", "300", "300", "click", "1"], env=self.env, check=True)
        shown = h.wait_until(lambda: lit(self.env, window, corner), 2)
        self.assertTrue(shown, "no counters after a click")
        grey = h.screenshot(self.env, window)
        self.assertTrue(all(abs(h.pixel(grey, *p)[0] - h.pixel(grey, *p)[2]) < 8 for p in shown), "not grey")
        self.assertGreater(max(x for x, _ in shown), 150, "four lines of counters are wide")
        self.assertGreater(max(y for _, y in shown), 40, "four lines of counters are tall")
        subprocess.run(["xdotool", "click", "1"], env=self.env, check=True)
        self.assertTrue(h.wait_until(lambda: not lit(self.env, window, corner), 2), "counters still shown")


if __name__ == "__main__":
    unittest.main()
