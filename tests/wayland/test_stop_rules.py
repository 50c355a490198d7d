"""The program ends as the Windows saver ends: a key let go (not Enter), the pointer 5 pixels
sideways, the keyboard's focus gone; a left click toggles the test overlay, the right button
and Enter end nothing; SIGTERM, SIGINT and SIGHUP end it at once; the compositor going away
ends it with one line and exit code 1."""
import signal
import time
import unittest

import wayland_harness as h

OVERLAY_GREY = (160, 160, 160)


def overlay_pixels(sway):
    shot = sway.shot("HEADLESS-1")
    return sum(1 for p in h.lit_pixels(shot, (0, 0, 420, 70)) if h.pixel(shot, *p) == OVERLAY_GREY)


class StopRules(unittest.TestCase):
    def setUp(self):
        self.sway = h.Sway("stop", [(800, 600, 0, 0)])
        self.pointer = None
        self.program = None
        self.keyboard = h.KeyboardHolder(self.sway)

    def tearDown(self):
        if self.program:
            self.program.close()
        if self.pointer:
            self.pointer.close()
        self.keyboard.close()
        self.sway.close()

    def start(self, *args):
        if self.program:
            self.program.close()
        self.program = h.Program(self.sway, ["-v", "-seed", 7] + list(args))
        shown = h.wait_until(lambda: h.lit_pixels(self.sway.shot("HEADLESS-1"), (0, 0, 80, 80)) or
                             not self.program.running(), 30)
        self.assertTrue(shown and self.program.running(), "the program shows its bubbles: " +
                        self.program.stderr_text())
        # The compositor gives the keyboard to the surface a little after it shows.
        self.assertTrue(self.program.said("keyboard focus"), self.program.stderr_text())
        if self.pointer:
            self.assertTrue(self.program.said("pointer first at"), self.program.stderr_text())
        return self.program

    def assert_ends(self, because, seconds=10):
        self.assertEqual(self.program.wait(seconds), 0, "ended by itself with 0")
        self.assertIn("ends: " + because, self.program.stderr_text())

    def test_keys_that_end_it(self):
        for key in ["Escape", "space", "a", "Shift_L"]:
            with self.subTest(key=key):
                self.start()
                h.key(self.sway, key)
                self.assert_ends("a key was let go")

    def test_what_ends_nothing_then_the_fifth_pixel_sideways(self):
        self.pointer = h.Pointer(self.sway)
        self.pointer.send("abs 400 300 800 600")
        self.start()
        # Each of these reaches the program before the click that shows the overlay.
        self.pointer.move(0, 120)
        self.pointer.move(4, 0)
        self.pointer.move(-4, -60)
        self.pointer.move(-4, 0)
        h.key(self.sway, "Return")
        h.key(self.sway, "KP_Enter")
        self.pointer.click(h.BTN_RIGHT)
        self.pointer.click(h.BTN_LEFT)
        self.assertTrue(h.wait_until(lambda: overlay_pixels(self.sway) > 20, 20),
                        "the overlay shows: " + "".join(self.program.err_lines))
        self.assertTrue(self.program.running())
        self.sway.save_shot("HEADLESS-1", "overlay.png")
        self.pointer.click(h.BTN_LEFT)
        self.assertTrue(h.wait_until(lambda: overlay_pixels(self.sway) == 0, 20), "the overlay goes")
        self.assertTrue(self.program.running())
        # 4 pixels left of the start: one more ends it.
        self.pointer.move(-1, 0)
        self.assert_ends("the pointer moved sideways")

    def test_a_button_pressed_alone_ends_nothing(self):
        self.pointer = h.Pointer(self.sway)
        self.start()
        self.pointer.send("press %d" % h.BTN_LEFT)
        self.pointer.send("press %d" % h.BTN_RIGHT)
        self.pointer.send("release %d" % h.BTN_RIGHT)
        self.pointer.send("release %d" % h.BTN_LEFT)
        self.assertTrue(h.wait_until(lambda: overlay_pixels(self.sway) > 20, 20), "the release toggles")
        self.assertTrue(self.program.running())

    def test_the_focus_going_to_another_window(self):
        # sway keeps the keyboard on the first overlay surface that asks for it: the focus is
        # lost as toplevels lose it, to a newer window. A second saver's toplevel takes it, as
        # on Windows another window taking the focus ends the saver.
        env = self.sway.env(PLOVATKY_WAYLAND_SHELL="xdg")
        self.program = first = h.Program(self.sway, ["-v", "-seed", 7], env=env)
        self.assertTrue(first.said("keyboard focus"), first.stderr_text())
        self.assertTrue(first.said("xdg-shell toplevel"))
        second = h.Program(self.sway, ["-v"], env=env)
        try:
            self.assertTrue(second.said("keyboard focus"))
            self.assertEqual(first.wait(20), 0, first.stderr_text())
            self.assertIn("ends: the keyboard went to another window", first.stderr_text())
        finally:
            second.close()

    def test_stop_signals(self):
        for sig in [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]:
            with self.subTest(signal=sig.name):
                self.start()
                sent = time.monotonic()
                self.program.process.send_signal(sig)
                # Ended by the signal after its clean-up, as if it had no handling of its own.
                self.assertEqual(self.program.wait(5), -sig)
                self.assertLess(time.monotonic() - sent, 1.0)
                self.assertEqual(self.program.stderr_text(), "plovatky-wayland: wlr-layer-shell: an overlay "
                                 "surface on each output\n" + self.program.stderr_text().split("\n", 1)[1])

    def test_the_compositor_going_away(self):
        self.start()
        h.stop(self.sway.process, signal.SIGKILL)
        self.assertEqual(self.program.wait(10), 1)
        self.assertTrue(self.program.stderr_text().endswith("plovatky-wayland: the compositor went away\n"),
                        self.program.stderr_text())


if __name__ == "__main__":
    unittest.main()
