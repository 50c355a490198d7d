"""Bad command lines and a missing display: one line naming the fault, exit 1, and the usage
after a bad command line only; nothing left running."""
import subprocess
import unittest

import wayland_harness as h

USAGE = b"usage: plovatky-wayland"

# The X11 program's table, with this program's name; its window and display options are
# unknown here. name, arguments, the fault's line
CASES = [
    ("count not a number", ["-count", "abc"], b"plovatky-wayland: -count must be a whole number"),
    ("count with trailing text", ["--count", "12x"], b"plovatky-wayland: -count must be a whole number"),
    ("count empty", ["-count", ""], b"plovatky-wayland: -count must be a whole number"),
    ("count above 32 bits", ["-count", "4294967296"], b"plovatky-wayland: -count must be a whole number"),
    ("count below 32 bits", ["-count", "-2147483649"], b"plovatky-wayland: -count must be a whole number"),
    ("count with a blank", ["-count", " 5"], b"plovatky-wayland: -count must be a whole number"),
    ("diameter a fraction", ["-diameter", "1.5"], b"plovatky-wayland: -diameter must be a whole number"),
    ("flashes hexadecimal", ["--flashes", "0x10"], b"plovatky-wayland: -flashes must be a whole number"),
    ("flashes with no value", ["-flashes"], b"plovatky-wayland: -flashes needs a value"),
    ("monitors not a number", ["-monitors", "all"], b"plovatky-wayland: -monitors must be a whole number"),
    ("seed negative", ["-seed", "-1"], b"plovatky-wayland: -seed must be a whole number 0..4294967295"),
    ("seed above 32 bits", ["-seed", "4294967296"], b"plovatky-wayland: -seed must be a whole number"),
    ("an X11 option", ["-root"], b"plovatky-wayland: unknown option '-root'"),
    ("unknown option", ["-fast"], b"plovatky-wayland: unknown option '-fast'"),
    ("unknown option with two dashes", ["--count-them"], b"plovatky-wayland: unknown option '--count-them'"),
    ("stray word", ["root"], b"plovatky-wayland: unexpected argument 'root'"),
]

# name, environment changes (None: drop the variable), the fault's line
DISPLAY_CASES = [
    ("WAYLAND_DISPLAY unset", {"WAYLAND_DISPLAY": None},
     b"plovatky-wayland: no Wayland display: WAYLAND_DISPLAY is not set"),
    ("WAYLAND_DISPLAY empty", {"WAYLAND_DISPLAY": ""},
     b"plovatky-wayland: no Wayland display: WAYLAND_DISPLAY is not set"),
    ("WAYLAND_DISPLAY naming nothing", {"WAYLAND_DISPLAY": "wayland-bogus"},
     b"plovatky-wayland: cannot connect to the Wayland display 'wayland-bogus'"),
]


class BadInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = h.Sway("bad-input", [(640, 480, 0, 0)])

    @classmethod
    def tearDownClass(cls):
        cls.sway.close()

    def run_case(self, args, changes=None):
        env = self.sway.env()
        for key, value in (changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        result = subprocess.run([h.PROGRAM] + args, env=env, timeout=20, capture_output=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.count(b"plovatky-wayland: "), 1, "one line of fault")
        self.assertEqual(result.stdout, b"")
        return result.stderr.split(b"\n")

    def test_cases(self):
        for name, args, line in CASES:
            with self.subTest(case=name):
                lines = self.run_case(args)
                self.assertTrue(lines[0].startswith(line), lines[0])
                self.assertTrue(lines[1].startswith(USAGE), lines)

    def test_no_wayland_display_is_one_line(self):
        for name, changes, line in DISPLAY_CASES:
            with self.subTest(case=name):
                lines = self.run_case(["-count", "3"], changes)
                self.assertEqual(lines, [line, b""])

    def test_help_is_no_fault(self):
        result = subprocess.run([h.PROGRAM, "--help"], env=self.sway.env(), timeout=20, capture_output=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(USAGE))
        self.assertEqual(result.stderr, b"")

    def test_good_numbers_at_the_edges_are_taken(self):
        # The numbers the Windows program can read from its registry: all of them start a run.
        for value in ["-2147483648", "0", "2147483647", "4294967295"]:
            with self.subTest(value=value):
                result = subprocess.run([h.PROGRAM, "-count", value, "-diameter", value, "-flashes", value,
                                         "-monitors", value, "-trace-ticks", "3"], env=self.sway.env(), timeout=20,
                                        capture_output=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(len(result.stdout.splitlines()), 4)


if __name__ == "__main__":
    unittest.main()
