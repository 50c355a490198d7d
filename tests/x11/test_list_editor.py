"""plovatky -add-to-xscreensaver on a table of ~/.xscreensaver files: one line added for the
program (first in programs:, or a list of it when there is none), every other byte kept, the
old file kept as the backup; files it cannot read or parse left untouched."""
import os
import shutil
import stat
import unittest

import x11_harness as h

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "written-by-xscreensaver-settings")
HEADER = b"programs:\t\t\t\t\t\t\t      \\\n"


def entry(program):
    return b"\t\t\t\t" + program.encode() + b" --root\t\t\t\t    \\n\\\n"


def after_header(text, line):
    at = text.index(b"\n", text.index(b"\nprograms:") + 1) + 1
    return text[:at] + line + text[at:]


def written():
    with open(DATA, "rb") as f:
        return f.read()


# name, the file's bytes, what the file should hold afterwards (a function of our entry line;
# None: untouched), exit code, a piece of the message
CASES = [
    ("written by xscreensaver-settings", written(), lambda e: after_header(written(), e), 0, b"added"),
    ("edited by hand, list on the name's line",
     b"mode: one\nprograms: maze --root \\n\\\n  qix --root\n\nlock: False\n",
     lambda e: b"mode: one\nprograms:" + HEADER[len(b"programs:"):] + e + b" maze --root \\n\\\n  qix --root\n"
               b"\nlock: False\n", 0, b"added"),
    ("comments, blanks and a star", b"! made by hand\n#x\n\n*programs:\t\\\n  qix -root \\n\n",
     lambda e: b"! made by hand\n#x\n\n*programs:\t\\\n" + e + b"  qix -root \\n\n", 0, b"added"),
    ("a name that only begins like ours", b"programs:\\\n plovatkyx --root \\n\\\n",
     lambda e: b"programs:\\\n" + e + b" plovatkyx --root \\n\\\n", 0, b"added"),
    ("already there by name", b"programs:\\\n\t\tplovatky --root \\n\\\n\t\tqix --root \\n\n", None, 0,
     b"already"),
    ("already there by path, disabled, with a visual",
     b"programs:\\\n- GL: \"Bubbles\" /opt/x/plovatky -count 5 \\n\\\n qix \\n\n", None, 0, b"already"),
    ("no programs list", b"mode:\t\tone\nselected:\t0\n", lambda e: b"mode:\t\tone\nselected:\t0\n" + HEADER + e + b"\n",
     0, b"added"),
    ("no programs list and no last line feed", b"mode: one", lambda e: b"mode: one\n" + HEADER + e + b"\n", 0,
     b"added"),
    ("empty", b"", lambda e: HEADER + e + b"\n", 0, b"added"),
    ("not a settings file", b"mode: one\nthis is not a setting\n", None, 1, b"not in XScreenSaver's settings format"),
    ("binary", b"mode: one\n\x00\x01\x02\n", None, 1, b"not in XScreenSaver's settings format"),
]


class ListEditor(unittest.TestCase):
    def setUp(self):
        self.home = h.temp_dir("home")
        self.path = os.path.join(self.home, ".xscreensaver")
        self.program = h.private_copy_of_program(h.temp_dir("bin"))

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(os.path.dirname(self.program), ignore_errors=True)

    def add(self, uid=None):
        env = dict(os.environ, HOME=self.home)
        argv = [self.program, "-add-to-xscreensaver"]
        if uid is not None:
            argv = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"] + argv
        return h.run(argv, env, timeout=20)

    def read(self, path=None):
        with open(path or self.path, "rb") as f:
            return f.read()

    def test_files(self):
        for name, before, after, code, message in CASES:
            with self.subTest(case=name):
                for leftover in (self.path, self.path + ".bak"):
                    if os.path.exists(leftover):
                        os.remove(leftover)
                with open(self.path, "wb") as f:
                    f.write(before)
                os.chmod(self.path, 0o640)
                result = self.add()
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(message, result.stdout + result.stderr)
                if after is None:
                    self.assertEqual(self.read(), before, "the file changed")
                    self.assertFalse(os.path.exists(self.path + ".bak"))
                    continue
                expected = after(entry(self.program))
                self.assertEqual(self.read(), expected)
                self.assertEqual(self.read(self.path + ".bak"), before, "the backup is not the old file")
                self.assertEqual(stat.S_IMODE(os.stat(self.path).st_mode), 0o640)
                self.assertEqual([n for n in os.listdir(self.home) if n.endswith("-new")], [])
                # Once is enough: a second run finds itself and changes nothing.
                again = self.add()
                self.assertEqual(again.returncode, 0)
                self.assertIn(b"already", again.stdout)
                self.assertEqual(self.read(), expected)

    def test_no_file(self):
        result = self.add()
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"xscreensaver-settings", result.stderr)
        self.assertEqual(os.listdir(self.home), [])

    def test_unreadable(self):
        # A folder in its place, and a file of another user's that ours may not read.
        os.mkdir(self.path)
        result = self.add()
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot read", result.stderr)
        os.rmdir(self.path)
        with open(self.path, "wb") as f:
            f.write(b"programs: qix \\n\n")
        os.chmod(self.path, 0o600)
        os.chmod(self.home, 0o777)
        result = self.add(uid=h.NOBODY)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Permission denied", result.stderr)
        self.assertEqual(self.read(), b"programs: qix \\n\n")
        self.assertEqual(sorted(os.listdir(self.home)), [".xscreensaver"])


if __name__ == "__main__":
    unittest.main()
