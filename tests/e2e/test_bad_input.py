"""Bad input loses nothing and crashes nothing: odd command lines, odd stored values, a key
that cannot be written."""
import random

from harness import CANCEL_BUTTON, REGISTRY_BOX_CAPTION, E2eCase, windows_path

_random = random.Random(20240611)
# Printable and Czech characters; the first is never a mode letter of the settings or the preview.
_ALPHABET = "abdefghijklmnoqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,.:;<=>?@[]^_{|}~ěščřžýáíéůú"

COMMAND_LINES = [
    ("random characters", ["".join(_random.choice(_ALPHABET) for _ in range(200))]),
    ("raw bytes that are not UTF-8", [bytes([0x78] + [_random.randrange(0x80, 0x100) for _ in range(64)])]),
    ("30000 characters", ["s" + "".join(_random.choice(_ALPHABET) for _ in range(29999))]),
    ("many words", ["/s"] + [str(n) for n in range(500)]),
    ("several switches", ["/s", "/c", "/p", "123"]),
    ("quoted blank first", [" c"]),
    ("Czech letter switch", ["/č"]),
    ("tab switch", ["/\t"]),
    ("double quote", ['"']),
]

# Values put under the key before a run; every one must be there unchanged afterwards.
STORED_CASES = [
    ("count as long string", [("string", "count", "abcdefgh")]),
    ("count as short string", [("string", "count", "12")]),
    ("count of 2 bytes", [("binary", "count", "0500")]),
    ("diameter of 8 bytes", [("binary", "diameter", "3200000000000000")]),
    ("flash of 0 bytes", [("binary", "flash", "")]),
    ("all zero", [("dword", "count", 0), ("dword", "diameter", 0), ("dword", "flash", 0)]),
    ("negative", [("dword", "count", -1), ("dword", "diameter", -50), ("dword", "flash", -5)]),
    ("huge", [("dword", "count", 1000), ("dword", "diameter", 2147483647), ("dword", "flash", -1)]),
    ("most negative count and flash", [("dword", "count", -2147483648), ("dword", "flash", -2147483648)]),
    ("most negative diameter", [("dword", "diameter", -2147483648)]),
    ("diameter too large to enter", [("dword", "diameter", 1000), ("dword", "flash", 2147483647)]),
    ("long flashes", [("dword", "count", 32), ("dword", "diameter", 60), ("dword", "flash", 1000000)]),
]


def mode_of(args):
    """What the program's mode choice makes of the command line that wine builds from args."""
    words = []
    for arg in args:
        text = arg.decode("latin-1") if isinstance(arg, bytes) else arg
        words.append('"%s"' % text if (not text or " " in text or "\t" in text) else text)
    line = " ".join(words)
    if line[:1] in ("/", "-"):
        line = line[1:]
    return {"c": "settings", "p": "preview"}.get(line[:1], "fullscreen")


class BadCommandLines(E2eCase):
    def test_odd_command_lines_run_the_fullscreen_saver(self):
        for name, args in COMMAND_LINES:
            with self.subTest(name):
                self.fresh()
                self.assertEqual(mode_of(args), "fullscreen", "test table")
                saver, _ = self.start_fullscreen(args)
                self.assert_runs_on(saver, 1.0, name)
                self.stop_with_escape(saver, name)
                # The run's load created the key and wrote nothing into it.
                self.assertEqual(self.h.reg_dump(), {})


class BadStoredValues(E2eCase):
    def store(self, values):
        commands = []
        for kind, name, value in values:
            commands += [kind, name, value]
        self.h.reg(*commands)
        return self.h.reg_dump()

    def test_odd_values_run_and_stay_untouched(self):
        for name, values in STORED_CASES:
            with self.subTest(name):
                self.fresh()
                before = self.store(values)
                saver, _ = self.start_fullscreen()
                self.assert_runs_on(saver, 1.5, "with %s" % name)
                self.stop_with_escape(saver, "with %s" % name)
                self.assertEqual(self.h.reg_dump(), before, "the full-screen run changed the values")

                code, lines = self.h.helper("e2e-preview-host", "--hold", 1000, "--timeout", 10000,
                                            windows_path(self.h.scr), timeout=60)
                self.assertIn("alive-before-end=1", lines, "preview with %s: %s" % (name, lines))
                self.assertIn("exit 1", lines, "preview with %s: %s" % (name, lines))
                self.assertEqual(self.h.reg_dump(), before, "the preview changed the values")


class KeyUnavailable(E2eCase):
    """The key exists but refuses writing, so the program's read-and-write open fails."""

    def test_fullscreen_runs_with_defaults_and_no_box(self):
        before = self.lock()
        saver, _ = self.start_fullscreen()
        self.assertIsNone(self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=1.5), "a registry box")
        self.assert_runs_on(saver, 0.1)
        self.stop_with_escape(saver)
        self.h.reg("unlock")
        self.assertEqual(self.h.reg_dump(), before)

    def test_preview_shows_one_box_and_runs(self):
        before = self.lock()
        host = self.h.start_helper("e2e-preview-host", "--hold", 3000, "--timeout", 20000, windows_path(self.h.scr))
        box = self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=10)
        self.assertIsNotNone(box, "no registry box from the preview")
        text = self.h.dialog(REGISTRY_BOX_CAPTION, "get", 0xFFFF)[0xFFFF]
        self.assertEqual(text, "Nepovedlo se uzavřít klíč")
        self.h.dialog(REGISTRY_BOX_CAPTION, "click", 1)
        self.assertIsNotNone(host.wait(30), "the preview host did not end")
        self.assertIn("exit 1", host.lines(), host.output())
        self.assertIsNone(self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=0.5), "a second box")
        self.h.reg("unlock")
        self.assertEqual(self.h.reg_dump(), before)

    def test_settings_dialog_shows_two_boxes_at_each_load(self):
        before = self.lock()
        program = self.h.start_saver(["/c"])
        texts = self.registry_boxes(program, close_dialog_with=CANCEL_BUTTON)
        code = program.wait(10)
        self.assertEqual(code, 1, "exit code; boxes seen: %s" % texts)
        self.assertGreaterEqual(len(texts), 4, texts)
        self.assertEqual(texts[:2], ["Nepovedlo se otevřít/vytvořit klíč", "Nepovedlo se uzavřít klíč"])
        self.assertEqual(texts[-2:], ["Nepovedlo se otevřít/vytvořit klíč", "Nepovedlo se uzavřít klíč"])
        self.h.reg("unlock")
        self.assertEqual(self.h.reg_dump(), before)
