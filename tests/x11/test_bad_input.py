"""Bad command lines and bad environment values: one line naming the fault, the usage,
exit 1; nothing drawn, nothing left running."""
import unittest

import x11_harness as h

USAGE = b"usage: plovatky"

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
    ("window id naming no window", ["-window-id", "0x3fffff1"], {},
     b"plovatky: -window-id 0x3fffff1 names no window"),
    ("window id decimal naming no window", ["--window-id", "67108849"], {},
     b"plovatky: -window-id 0x3fffff1 names no window"),
    ("geometry not a size", ["-geometry", "big"], {}, b"plovatky: -geometry must be WIDTHxHEIGHT"),
    ("unknown option", ["-fast"], {}, b"plovatky: unknown option '-fast'"),
    ("unknown option with two dashes", ["--count-them"], {}, b"plovatky: unknown option '--count-them'"),
    ("stray word", ["root"], {}, b"plovatky: unexpected argument 'root'"),
    ("no display", ["-root"], {"DISPLAY": None}, b"plovatky: cannot open the X display ''"),
    ("display that is not there", ["-root", "-display", ":bogus"], {},
     b"plovatky: cannot open the X display ':bogus'"),
    ("XSCREENSAVER_WINDOW not a number", ["--root"], {"XSCREENSAVER_WINDOW": "0xZZ"},
     b"plovatky: XSCREENSAVER_WINDOW is no window id: '0xZZ'"),
    ("XSCREENSAVER_WINDOW words", [], {"XSCREENSAVER_WINDOW": "root"},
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

    def test_cases(self):
        for name, args, changes, line in CASES:
            with self.subTest(case=name):
                env = self.server.env()
                for key, value in changes.items():
                    if value is None:
                        env.pop(key, None)
                    else:
                        env[key] = value
                result = h.run([h.PROGRAM] + args, env, timeout=20)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.split(b"\n")
                self.assertTrue(lines[0].startswith(line), lines[0])
                self.assertTrue(lines[1].startswith(USAGE), result.stderr)
                self.assertEqual(result.stderr.count(b"plovatky: "), 1, "one line of fault")
                self.assertEqual(result.stdout, b"")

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
