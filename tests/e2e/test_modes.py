"""Which mode each command line starts, and the single-copy rule between running copies."""
import os
import subprocess

from harness import CANCEL_BUTTON, SAVER_CAPTION, SETTINGS_CAPTION, E2eCase, poll, windows_path

SETTINGS_FORMS = [
    ("slash c", ["/c"]),
    ("dash c", ["-c"]),
    ("bare c", ["c"]),
    ("c with joined handle", ["/c:1234"]),
    ("config", ["config"]),
    ("c with handle word", ["/c", "1234"]),
]

FULLSCREEN_FORMS = [
    ("no arguments", []),
    ("slash s", ["/s"]),
    ("dash s", ["-s"]),
    ("bare s", ["s"]),
    ("upper S", ["/S"]),
    ("upper C", ["/C"]),
    ("upper P", ["/P"]),
    ("lone slash", ["/"]),
    ("lone dash", ["-"]),
    ("double slash c", ["//c"]),
    ("odd word", ["hello"]),
    ("dash dash p", ["--p"]),
]

PREVIEW_CANNOT_START = [
    ("p without handle", ["/p"]),
    ("p with joined handle", ["/p:1234"]),
    ("p with handle 0", ["/p", "0"]),
    ("p with word", ["/p", "abc"]),
    ("p with number and letters", ["/p", "12ab"]),
]

WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_EX_TOPMOST = 0x80000000, 0x10000000, 0x00C00000, 0x8


class ModeTable(E2eCase):
    def test_c_forms_open_the_settings_dialog(self):
        for name, args in SETTINGS_FORMS:
            with self.subTest(name):
                self.fresh()
                program = self.h.start_saver(args)
                dialog = self.h.find_window(caption=SETTINGS_CAPTION, timeout=10)
                self.assertIsNotNone(dialog, "no settings dialog")
                self.assertIsNone(self.h.find_window(cls="ScreenSaver", timeout=0, visible=False),
                                  "a full-screen window came with the dialog")
                if name == "slash c":
                    # xdotool finds the dialog by its caption as UTF-8 too.
                    found = subprocess.run(["xdotool", "search", "--name", SETTINGS_CAPTION],
                                           capture_output=True, text=True, timeout=20).stdout.split()
                    self.assertTrue(found, "xdotool does not find the dialog by its caption")
                self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
                self.assert_exit(program, 1, what="after Cancel")
                self.h.end_leftovers()

    def test_other_forms_show_the_fullscreen_window(self):
        width, height = self.h.screen_size()
        for name, args in FULLSCREEN_FORMS:
            with self.subTest(name):
                self.fresh()
                program, window = self.start_fullscreen(args)
                self.assertEqual(window["caption"], SAVER_CAPTION)
                self.assertEqual(window["rect"], (0, 0, width, height), "does not cover the screen")
                self.assertEqual(window["client"], (width, height))
                self.assertTrue(window["style"] & WS_POPUP and not window["style"] & WS_CAPTION,
                                "style %08x" % window["style"])
                self.assertTrue(window["exstyle"] & WS_EX_TOPMOST, "not topmost")
                self.assertIsNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=0, visible=False))
                self.stop_with_escape(program, name)
                self.h.end_leftovers()

    def test_preview_that_cannot_start_exits_with_0(self):
        for name, args in PREVIEW_CANNOT_START:
            with self.subTest(name):
                self.fresh()
                program = self.h.start_saver(args)
                self.assert_exit(program, 0, timeout=10, what=name)
                self.h.end_leftovers()
        with self.subTest("handle of a destroyed window"):
            self.fresh()
            code, lines = self.h.helper("e2e-preview-host", "--dead", "--timeout", "8000",
                                        windows_path(self.h.scr), timeout=40)
            self.assertIn("nochild", lines)
            self.assertIn("exit 0", lines)


class SingleCopy(E2eCase):
    """A second start in any mode, while a first copy runs in any mode, ends at once with 0."""

    SECOND_STARTS = [
        ("none", lambda hwnd: []),
        ("fullscreen", lambda hwnd: ["/s"]),
        ("settings", lambda hwnd: ["/c"]),
        ("preview", lambda hwnd: ["/p", str(hwnd)]),
    ]

    def second_starts_end_at_once(self, first, first_window, still_there):
        for name, args in self.SECOND_STARTS:
            with self.subTest(second=name):
                second = self.h.start_saver(args(first_window["hwnd"]))
                self.assert_exit(second, 0, timeout=8, what="of the second copy (%s)" % name)
                self.assertTrue(first.alive(), "the first copy ended")
                self.assertIsNotNone(still_there(), "the first copy's window is gone")

    def test_while_fullscreen_runs(self):
        first, window = self.start_fullscreen()
        self.second_starts_end_at_once(first, window, lambda: self.h.find_window(cls="ScreenSaver", timeout=1))
        self.assertIsNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=0, visible=False))
        self.stop_with_escape(first, "of the first copy")

    def test_while_settings_dialog_runs(self):
        first = self.h.start_saver(["/c"])
        dialog = self.h.find_window(caption=SETTINGS_CAPTION, timeout=10)
        self.assertIsNotNone(dialog)
        self.second_starts_end_at_once(first, dialog, lambda: self.h.find_window(caption=SETTINGS_CAPTION, timeout=1))
        self.assertIsNone(self.h.find_window(cls="ScreenSaver", timeout=0, visible=False))
        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
        self.assert_exit(first, 1, what="of the first copy")

    def test_while_preview_runs(self):
        hold = os.path.join(self.h.work, "hold-single-copy")
        if os.path.exists(hold):
            os.unlink(hold)
        host = self.h.start_helper("e2e-preview-host", "--hold-file", windows_path(hold), "--timeout", "60000",
                                   windows_path(self.h.scr))
        child_line = poll(lambda: [l for l in host.lines() if l.startswith(("child ", "nochild"))], 15)
        self.assertTrue(child_line and child_line[0].startswith("child "), host.output())
        parent = [l for l in host.lines() if l.startswith("parent ")][0].split()[1].split("=")[1]
        self.second_starts_end_at_once(host, {"hwnd": int(parent)},
                                       lambda: self.h.find_window(cls="MNahled", parent=parent, timeout=1,
                                                                  visible=False))
        self.assertIsNone(self.h.find_window(cls="ScreenSaver", timeout=0, visible=False))
        open(hold, "w").close()
        self.assertIsNotNone(host.wait(15), "the preview host did not end")
        os.unlink(hold)
        self.assertIn("exit 1", host.lines(), host.output())
