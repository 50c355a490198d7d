"""The full-screen saver as a user meets it: the picture, the keys, the pointer, the clicks."""
import screen
from harness import INFO_CAPTION, START_POINTER, E2eCase, poll

X0, Y0 = START_POINTER

# Key sequences sent to the running saver, and whether the saver must then have ended.
KEY_CASES = [
    ("Enter released", [("key", "Return")], False),
    # With no dialog the press reaches the saver too, so the release ends the run at once.
    ("Escape pressed and released, no dialog", [("key", "Escape")], True),
    ("letter released", [("key", "a")], True),
    ("space released", [("key", "space")], True),
    ("shift released", [("key", "shift")], True),
    ("letter held down", [("keydown", "a")], False),
    ("letter held, then released", [("keydown", "a"), ("keyup", "a")], True),
    # Alt and the letter come as system keys, and the release of Alt after them as a plain one.
    ("Alt+A released", [("key", "alt+a")], True),
    # Alone, Alt comes and goes as a system key: the release of no press of the saver's.
    ("Alt pressed and released alone", [("key", "Alt_L")], False),
]

# Pointer positions, relative to where it stood at the start, visited in order.
POINTER_CASES = [
    ("4 px right", [(4, 0)], False),
    ("4 px left", [(-4, 0)], False),
    ("5 px right", [(5, 0)], True),
    ("5 px left", [(-5, 0)], True),
    ("100 px down", [(0, 100)], False),
    ("200 px up, 4 px right", [(0, -200), (4, -200)], False),
    ("3 px, then 5 px right in steps", [(3, 0), (4, 0), (5, 0)], True),
    ("down, then 5 px right below", [(0, 150), (5, 150)], True),
]

OVERLAY_REGION = (0, 0, 420, 80)


class FullScreen(E2eCase):
    def test_black_with_bubbles_from_the_top_left_corner(self):
        width, height = self.h.screen_size()
        saver, window = self.start_fullscreen()
        # The first bubble enters at the corner; early on nothing is drawn anywhere else.
        first = poll(lambda: (lambda s: s if s.points("nonblack") else None)(screen.take()), 5, 0.1)
        self.assertIsNotNone(first, "nothing but black was drawn")
        xs, ys = zip(*first.points("nonblack"))
        self.assertLess(max(xs), 200, "pixels far from the corner early on")
        self.assertLess(max(ys), 200, "pixels far from the corner early on")
        self.assertTrue(first.points("bubble"), "no bubble-coloured pixel")
        later = poll(lambda: (lambda s: s if s.differs_from(first) else None)(screen.take()), 3, 1.0)
        self.assertIsNotNone(later, "the picture does not change")
        self.assertGreater(len(later.points("equal", screen.BLACK)), width * height * 0.95, "not black")
        self.stop_with_escape(saver)

    def test_key_releases(self):
        self.check_key_cases([(name, None, keys, ends) for name, keys, ends in KEY_CASES])

    def test_pointer_movements(self):
        for name, moves, ends in POINTER_CASES:
            with self.subTest(name):
                self.fresh()
                self.h.pointer_to(X0, Y0)
                saver, _ = self.start_fullscreen()
                self.assert_runs_on(saver, 0.5, "before the pointer moved")
                self.walk_pointer(saver, (X0, Y0), moves, ends, name)
                if not ends:
                    self.h.xdotool("mousemove", X0 + 10, Y0)
                    self.assert_exit(saver, 1, what="after a further 10 px")
                self.h.end_leftovers()

    def test_left_clicks_toggle_the_test_overlay(self):
        saver, _ = self.start_fullscreen()
        grey = lambda: len(screen.take().points("equal", screen.OVERLAY_GREY, OVERLAY_REGION))
        self.assertEqual(grey(), 0, "grey text before any click")
        self.h.xdotool("click", "1")
        self.assertTrue(poll(lambda: grey() > 100, 3, 0.1), "no test overlay after a click")
        self.assert_runs_on(saver, 0.2, "after a left click")
        self.h.xdotool("click", "1")
        self.assertTrue(poll(lambda: grey() == 0, 3, 0.1), "the overlay stays after a second click")
        self.h.xdotool("click", "1")
        self.assertTrue(poll(lambda: grey() > 100, 3, 0.1), "no overlay after a third click")
        self.stop_with_escape(saver)

    def open_info_dialog(self, saver):
        self.h.xdotool("click", "3")
        dialog = self.h.find_window(caption=INFO_CAPTION, timeout=5)
        self.assertIsNotNone(dialog, "no info dialog after a right click")
        self.assert_runs_on(saver, 0.3, "when the info dialog opened")
        return dialog

    def test_right_click_opens_the_info_dialog_and_enter_closes_it(self):
        width, height = self.h.screen_size()
        saver, _ = self.start_fullscreen()
        self.assert_runs_on(saver, 0.3)
        dialog = self.open_info_dialog(saver)
        left, top, right, bottom = dialog["rect"]
        self.assertEqual((left, top), (width // 2 - 100, height // 2 - 100), "dialog placement")
        self.assertEqual((right - left, bottom - top), (285, 295), "dialog size")
        # The bubbles go on moving behind the dialog: the area left of it keeps changing.
        outside = (0, 0, left, height)
        before = screen.take()
        after = poll(lambda: (lambda s: s if s.differs_from(before, outside) else None)(screen.take()), 3, 0.5)
        self.assertIsNotNone(after, "the animation stopped behind the info dialog")
        self.h.xdotool("key", "Return")
        self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=5), "Enter did not close it")
        self.assert_runs_on(saver, 1.0, "after the info dialog closed")
        before = screen.take()
        self.assertIsNotNone(poll(lambda: screen.take().differs_from(before), 3, 0.5),
                             "the animation stopped after the dialog")
        self.stop_with_escape(saver, "after the info dialog")

    def test_escape_closes_the_info_dialog_and_the_saver_runs_on(self):
        # The release of the Escape that closed the dialog reaches the full-screen window, which
        # never saw its press: it ends nothing, also when the key was held long enough to repeat
        # there. A key then pressed and released over the saver ends it, Escape as well as any other.
        cases = [
            ("held, then Escape", True, "Escape"),
            ("held, then a letter", True, "a"),
            ("tapped, then Escape", False, "Escape"),
        ]
        for name, held, next_key in cases:
            with self.subTest(name):
                self.fresh()
                saver, _ = self.start_fullscreen()
                self.open_info_dialog(saver)
                if held:
                    self.h.xdotool("keydown", "Escape")
                    self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=5), "Escape did not close it")
                    self.assert_runs_on(saver, 1.0, "after Escape closed the info dialog")
                    self.h.xdotool("keyup", "Escape")
                else:
                    self.h.xdotool("key", "Escape")
                    self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=5), "Escape did not close it")
                self.assert_runs_on(saver, 2.0, "after the Escape that closed the info dialog was released")
                self.h.xdotool("key", next_key)
                self.assert_exit(saver, 1, what="after %s pressed and released over the saver" % next_key)
                self.h.end_leftovers()

    def test_sideways_pointer_ends_the_saver_with_the_info_dialog_open(self):
        saver, _ = self.start_fullscreen()
        self.open_info_dialog(saver)
        # Over the full-screen window, left of the dialog.
        self.h.xdotool("mousemove", 200, Y0)
        self.assert_exit(saver, 1, what="after the pointer moved sideways with the info dialog open")

    def test_another_window_taking_the_focus_ends_the_saver(self):
        saver, _ = self.start_fullscreen()
        self.assert_runs_on(saver, 0.5)
        code, lines = self.h.helper("e2e-focus", "1500")
        self.assertIn("focus foreground=1", lines)
        self.assert_exit(saver, 1, what="after another window took the focus")
