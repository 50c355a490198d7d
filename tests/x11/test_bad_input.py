"""Bad command lines and bad environment values: one line naming the fault, exit 1, and the
usage after a bad command line only; nothing drawn, nothing left running."""
import subprocess
import unittest

import x11_harness as h

USAGE = b"usage: plovatky"

# Faults of the command line itself, followed by the usage.
# name, arguments, environment changes (None: drop the variable), the fault's line
CASES = [
    ("count not a number", ["-count", "abc"], {}, b"plovatky: -count must be a whole number"),
    ("count with trailing text", ["--count", "12x"], {}, b"plovatky: -count must be a whole number"),
    ("count empty", ["-count", ""], {}, b"plovatky: -count must be a whole number"),
    ("count above 32 bits", ["-count", "4294967296"], {}, b"plovatky: -count must be a whole number"),
    ("count below 32 bits", ["-count", "-2147483649"], {}, b"plovatky: -count must be a whole number"),
    ("count with a blank", ["-count", " 5"], {}, b"plovatky: -count must be a whole number"),
    ("diameter a fraction", ["-diameter", "1.5"], {}, b"plovatky: -diameter must be a whole number"),
    ("flashes hexadecimal", ["--flashes", "0x10"], {}, b"plovatky: -flashes must be a whole number"),
    ("flashes with no value", ["-flashes"], {}, b"plovatky: -flashes needs a value"),
    ("seed negative", ["-seed", "-1"], {}, b"plovatky: -seed must be a whole number 0..4294967295"),
    ("window id not a number", ["-window-id", "window"], {}, b"plovatky: -window-id must be a window id"),
    # Wider than the protocol's 32 bits: the low bits would name another window (the root here).
    ("window id above 32 bits", ["-window-id", "0x10000050d"], {}, b"plovatky: -window-id must be a window id"),
    ("window id decimal above 32 bits", ["-window-id", "4294967297"], {}, b"plovatky: -window-id must be a window id"),
    ("geometry not a size", ["-geometry", "big"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("geometry width above 32 bits", ["-geometry", "4294967297x10"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("geometry height above 16 bits", ["-geometry", "10x32768"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("geometry place above 16 bits", ["-geometry", "10x10+99999+99999"], {},
     b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("geometry with half a place", ["-geometry", "10x10+5"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("geometry with trailing text", ["-geometry", "10x10+5+5x"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("unknown option", ["-fast"], {}, b"plovatky: unknown option '-fast'"),
    ("unknown option with two dashes", ["--count-them"], {}, b"plovatky: unknown option '--count-them'"),
    ("stray word", ["root"], {}, b"plovatky: unexpected argument 'root'"),
]

# Faults of the environment or met while starting: one line, no usage (the command line was
# right).
RUNTIME_CASES = [
    ("window id naming no window", ["-window-id", "0x3fffff1"], {},
     b"plovatky: -window-id 0x3fffff1 names no window"),
    ("window id decimal naming no window", ["--window-id", "67108849"], {},
     b"plovatky: -window-id 0x3fffff1 names no window"),
    ("no display", ["-root"], {"DISPLAY": None}, b"plovatky: cannot open the X display ''"),
    ("display that is not there", ["-root", "-display", ":bogus"], {},
     b"plovatky: cannot open the X display ':bogus'"),
    ("XSCREENSAVER_WINDOW not a number", ["--root"], {"XSCREENSAVER_WINDOW": "0xZZ"},
     b"plovatky: XSCREENSAVER_WINDOW is no window id: '0xZZ'"),
    # Read under -root only, as every XScreenSaver hack reads it.
    ("XSCREENSAVER_WINDOW words", ["-root"], {"XSCREENSAVER_WINDOW": "root"},
     b"plovatky: XSCREENSAVER_WINDOW is no window id: 'root'"),
    ("XSCREENSAVER_WINDOW naming no window", ["--root"], {"XSCREENSAVER_WINDOW": "0x3FFFFF1"},
     b"plovatky: XSCREENSAVER_WINDOW names no window: '0x3FFFFF1'"),
]


class BadInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = h.XServer("640x480")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def run_case(self, args, changes):
        env = self.server.env()
        for key, value in changes.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        result = h.run([h.PROGRAM] + args, env, timeout=20)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.count(b"plovatky: "), 1, "one line of fault")
        self.assertEqual(result.stdout, b"")
        return result.stderr.split(b"\n")

    def test_cases(self):
        for name, args, changes, line in CASES:
            with self.subTest(case=name):
                lines = self.run_case(args, changes)
                self.assertTrue(lines[0].startswith(line), lines[0])
                self.assertTrue(lines[1].startswith(USAGE), lines)

    def test_runtime_faults_are_one_line(self):
        for name, args, changes, line in RUNTIME_CASES:
            with self.subTest(case=name):
                lines = self.run_case(args, changes)
                self.assertTrue(lines[0].startswith(line), lines[0])
                self.assertEqual(lines[1:], [b""], "nothing but the one line")

    def test_a_window_that_cannot_be_drawn_into(self):
        # An InputOnly window has no pixels: refused, not taken for a window that went away.
        helper = h.start([h.TEST_WINDOW, "200", "100", "0", "0", "inputonly"], self.server.env(),
                         stdin=subprocess.PIPE)
        try:
            window = helper.stdout.readline().decode().strip()
            for name, args, changes, line in [
                    ("XSCREENSAVER_WINDOW", ["--root"], {"XSCREENSAVER_WINDOW": window},
                     b"plovatky: XSCREENSAVER_WINDOW names an InputOnly window"),
                    ("-window-id", ["-window-id", window], {}, b"plovatky: -window-id %s names an InputOnly window"
                     % window.encode())]:
                with self.subTest(case=name):
                    lines = self.run_case(args, changes)
                    self.assertTrue(lines[0].startswith(line), lines[0])
                    self.assertEqual(lines[1:], [b""])
        finally:
            h.stop(helper)

    def test_help_is_no_fault(self):
        result = h.run([h.PROGRAM, "--help"], self.server.env(), timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(USAGE))
        self.assertEqual(result.stderr, b"")

    def test_good_numbers_at_the_edges_are_taken(self):
        # The numbers the Windows program can read from its registry: all of them start a run.
        for value in ["-2147483648", "0", "2147483647", "4294967295"]:
            with self.subTest(value=value):
                result = h.run([h.PROGRAM, "-root", "-count", value, "-diameter", value, "-flashes", value,
                                "-trace-ticks", "3"], self.server.env(), timeout=20)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(len(result.stdout.splitlines()), 4)


if __name__ == "__main__":
    unittest.main()
