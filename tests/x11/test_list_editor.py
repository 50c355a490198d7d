"""plovatky -add-to-xscreensaver on a table of ~/.xscreensaver files: one line added for the
program (first in the last programs:, or a list of it when there is none), every other byte
kept, the old file kept as a backup that overwrites nothing; the list read as XScreenSaver
reads it; a linked file edited where the link leads; files it cannot read or parse, and
program paths XScreenSaver cannot run in every mode, left untouched. The lines it writes are
run by the real daemon in both of its modes."""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import unittest

import x11_harness as h

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "written-by-xscreensaver-settings")
HEADER = b"programs:\t\t\t\t\t\t\t      \\\n"
SYSTEM_DEFAULTS = "/etc/X11/app-defaults/XScreenSaver"


def entry(program):
    return entry_of(program.encode() + b" --root")


def entry_of(command):
    return b"\t\t\t\t" + command + b"\t\t\t\t    \\n\\\n"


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
     b"programs:\\\n- GL: \"Bubbles\" /opt/x/plovatky -count 5 \\n\\\n qix \\n\n", None, 0,
     b"but disabled"),
    ("no programs list", b"mode:\t\tone\nselected:\t0\n", lambda e: b"mode:\t\tone\nselected:\t0\n" + HEADER + e + b"\n",
     0, b"added"),
    ("no programs list and no last line feed", b"mode: one", lambda e: b"mode: one\n" + HEADER + e + b"\n", 0,
     b"added"),
    ("empty", b"", lambda e: HEADER + e + b"\n", 0, b"added"),
    ("not a settings file", b"mode: one\nthis is not a setting\n", None, 1, b"not in XScreenSaver's settings format"),
    ("binary", b"mode: one\n\x00\x01\x02\n", None, 1, b"not in XScreenSaver's settings format"),
    # Two lists: XScreenSaver uses the last, so that is the one read and edited.
    ("two lists, ours only in the first", b"programs: plovatky \\n\nmode: one\nprograms:\\\n maze \\n\n",
     lambda e: b"programs: plovatky \\n\nmode: one\nprograms:\\\n" + e + b" maze \\n\n", 0, b"added"),
    ("two lists, ours in the last", b"programs: qix \\n\nprograms:\\\n plovatky --root \\n\n", None, 0, b"already"),
    ("the name in capitals", b"Programs:\\\n qix \\n\n", lambda e: b"Programs:\\\n" + e + b" qix \\n\n", 0, b"added"),
    ("a comment after a semicolon", b"; mine\nprograms:\\\n qix \\n\n",
     lambda e: b"; mine\nprograms:\\\n" + e + b" qix \\n\n", 0, b"added"),
    # Disabled: listed, and the user is told how to enable it.
    ("listed but disabled", b"programs:\\\n-\t\tplovatky --root \\n\\\n qix \\n\n", None, 0, b"disabled"),
    ("listed twice, once enabled", b"programs:\\\n- plovatky \\n\\\n plovatky --root \\n\n", None, 0, b"already"),
    # The entries as the daemon reads them: a leading quoted word is a title, a blank ends an
    # unquoted program name, a command with shell characters goes to the shell.
    ("a title that names us, a command that does not", b"programs:\\\n \"plovatky\" qix --root \\n\n",
     lambda e: b"programs:\\\n" + e + b" \"plovatky\" qix --root \\n\n", 0, b"added"),
    ("an unquoted path with a blank runs another program", b"programs:\\\n /home/x/my savers/plovatky --root \\n\n",
     lambda e: b"programs:\\\n" + e + b" /home/x/my savers/plovatky --root \\n\n", 0, b"added"),
    ("a quoted path with a blank, through the shell", b"programs:\\\n '/home/x/my savers/plovatky' --root \\n\n",
     None, 0, b"already"),
    ("through the shell after a variable", b"programs:\\\n FOO=1 /opt/plovatky --root \\n\n", None, 0, b"already"),
    ("an escaped tab before the name", b"programs:\\\n\\tplovatky --root\n", None, 0, b"already"),
]

# where the program's copy lives (a folder under a scratch one), the command it should write
# (None: refused, nothing written), a piece of the message
FORMS = [
    ("bin", lambda p: p + b" --root", b"added"),
    # A colon before any blank would make the path's start a visual: a visual of its own first.
    ("a:b", lambda p: b"default: " + p + b" --root", b"added"),
    # No line runs these in random mode (it checks the text up to the first space is a file).
    ("my savers", None, b"blank"),
    ("tab\there", None, b"blank"),
    # Through the shell, which would read the path otherwise than as a file's name.
    ("cost$5", None, b"'$'"),
    ("it's", None, b"'''"),
    ("a=b", None, b"'='"),
]


def daemon_defaults(folder):
    """The system's XScreenSaver defaults with no programs of their own, so that the daemon's
    list is the file's alone (it adds the system's programs a file does not name)."""
    with open(SYSTEM_DEFAULTS) as f:
        text = f.read()
    text, count = re.subn(r"(?m)^\*programs:(.*\\\n)*.*\n", "*programs:\n", text)
    assert count == 1, "no programs list in " + SYSTEM_DEFAULTS
    os.makedirs(folder, 0o755)
    with open(os.path.join(folder, "XScreenSaver"), "w") as f:
        f.write(text)
    os.chmod(folder, 0o755)
    os.chmod(os.path.join(folder, "XScreenSaver"), 0o644)
    return os.path.join(folder, "%N")


def start_daemon(daemon, defaults):
    """The daemon as the harness starts it, reading the defaults given."""
    argv = h.as_nobody(["xscreensaver", "-no-splash"], daemon.home, daemon.display)
    argv.insert(argv.index("-i") + 1, "XFILESEARCHPATH=" + defaults)
    with open(daemon.log, "wb") as log:
        daemon.process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                          cwd=daemon.home)
    if not h.wait_until(lambda: daemon.command("-version").returncode == 0, 15, 0.2):
        raise RuntimeError("the daemon did not answer: " + daemon.read_log())


class ListEditor(unittest.TestCase):
    def setUp(self):
        self.home = h.temp_dir("home")
        self.path = os.path.join(self.home, ".xscreensaver")
        self.program = h.private_copy_of_program(h.temp_dir("bin"))
        self.scratch = []

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(os.path.dirname(self.program), ignore_errors=True)
        for folder in self.scratch:
            shutil.rmtree(folder, ignore_errors=True)

    def scratch_dir(self, prefix):
        folder = h.temp_dir(prefix)
        self.scratch.append(folder)
        return folder

    def add(self, uid=None, program=None, **kw):
        env = dict(os.environ, HOME=self.home)
        argv = [program or self.program, "-add-to-xscreensaver"]
        if uid is not None:
            argv = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"] + argv
        return subprocess.run(argv, env=env, timeout=20, capture_output=True, **kw)

    def read(self, path=None):
        with open(path or self.path, "rb") as f:
            return f.read()

    def write(self, text, path=None, mode=0o640):
        with open(path or self.path, "wb") as f:
            f.write(text)
        os.chmod(path or self.path, mode)

    def empty_home(self):
        for name in os.listdir(self.home):
            full = os.path.join(self.home, name)
            if os.path.isdir(full) and not os.path.islink(full):
                shutil.rmtree(full)
            else:
                os.remove(full)

    def assert_home_holds(self, *names):
        self.assertEqual(sorted(os.listdir(self.home)), sorted(names))

    def test_files(self):
        for name, before, after, code, message in CASES:
            with self.subTest(case=name):
                self.empty_home()
                self.write(before)
                result = self.add()
                self.assertEqual(result.returncode, code, result.stderr)
                out = result.stdout + result.stderr
                self.assertIn(message, out)
                self.assertEqual(b"disabled" in out, b"disabled" in message, out)
                self.assertEqual(out.count(b"\n"), 1, "one line")
                if after is None:
                    self.assertEqual(self.read(), before, "the file changed")
                    self.assert_home_holds(".xscreensaver")
                    continue
                expected = after(entry(self.program))
                self.assertEqual(self.read(), expected)
                self.assertEqual(self.read(self.path + ".bak"), before, "the backup is not the old file")
                self.assertIn((self.path + ".bak").encode(), result.stdout)
                self.assertEqual(stat.S_IMODE(os.stat(self.path).st_mode), 0o640)
                self.assert_home_holds(".xscreensaver", ".xscreensaver.bak")
                # Once is enough: a second run finds itself and changes nothing.
                again = self.add()
                self.assertEqual(again.returncode, 0)
                self.assertIn(b"already", again.stdout)
                self.assertEqual(self.read(), expected)
                self.assert_home_holds(".xscreensaver", ".xscreensaver.bak")

    def test_program_paths(self):
        before = b"mode: one\nprograms:\\\n qix \\n\n"
        for folder, command, message in FORMS:
            with self.subTest(folder=folder):
                self.empty_home()
                self.write(before)
                where = os.path.join(self.scratch_dir("form"), folder)
                os.mkdir(where)
                program = h.private_copy_of_program(where)
                for _ in range(2):
                    result = self.add(program=program)
                    if command is None:
                        self.assertEqual(result.returncode, 1, result.stdout)
                        self.assertIn(message, result.stderr)
                        self.assertIn(program.encode(), result.stderr)
                        self.assertEqual(result.stderr.count(b"\n"), 1, "one line")
                        self.assertEqual(self.read(), before, "the file changed")
                        self.assert_home_holds(".xscreensaver")
                    else:
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(self.read(), b"mode: one\nprograms:\\\n" +
                                         entry_of(command(program.encode())) + b" qix \\n\n")

    def test_written_lines_run_under_the_daemon(self):
        # Mode one runs the selected program as it is; random mode runs only an enabled one
        # whose command's text up to its first space is a file. The second, disabled entry
        # makes mode one's choice a real one and random mode's certain.
        if os.environ.get("PLOVATKY_SANITIZED"):
            self.skipTest("the daemon runs the plain build")
        for folder in ["bin", "a:b"]:
            for mode in ["one", "random"]:
                with self.subTest(folder=folder, mode=mode):
                    server = h.XServer("640x480")
                    daemon = h.Daemon(server.display, "listed")
                    try:
                        where = os.path.join(daemon.folder, folder)
                        os.mkdir(where)
                        program = h.private_copy_of_program(where)
                        daemon.write_settings(b"mode:\t\t" + mode.encode() + b"\nselected:\t0\nsplash:\t\tFalse\n"
                                              b"lock:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\nverbose:\tTrue\n"
                                              b"programs:\\\n-\t/nonexistent/other --root \\n\n")
                        added = daemon.run_as_user([program, "-add-to-xscreensaver"])
                        self.assertEqual(added.returncode, 0, added.stderr)
                        start_daemon(daemon, daemon_defaults(os.path.join(daemon.folder, "defaults")))
                        self.assertEqual(daemon.command("-activate").returncode, 0)
                        running = h.wait_until(lambda: h.processes_of(program), 10)
                        self.assertTrue(running, "not started:\n" + daemon.read_settings().decode() +
                                        daemon.read_log())
                        self.assertIn(b"--root", h.process_args(running[0]))
                        self.assertNotIn("unrecognized visual", daemon.read_log())
                    finally:
                        daemon.close()
                        server.close()

    def test_linked_file(self):
        # ~/.xscreensaver -> elsewhere/link -> ../dotfiles/xscreensaver, both links relative.
        dotfiles = os.path.join(self.home, "dotfiles")
        elsewhere = os.path.join(self.home, "elsewhere")
        os.mkdir(dotfiles)
        os.mkdir(elsewhere)
        real = os.path.join(dotfiles, "xscreensaver")
        before = b"programs:\\\n qix \\n\n"
        self.write(before, real)
        os.symlink("../dotfiles/xscreensaver", os.path.join(elsewhere, "link"))
        os.symlink("elsewhere/link", self.path)
        result = self.add()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.readlink(self.path), "elsewhere/link")
        self.assertEqual(os.readlink(os.path.join(elsewhere, "link")), "../dotfiles/xscreensaver")
        self.assertEqual(self.read(real), b"programs:\\\n" + entry(self.program) + b" qix \\n\n")
        self.assertEqual(stat.S_IMODE(os.stat(real).st_mode), 0o640)
        self.assertIn(real.encode(), result.stdout)
        backup = self.path + ".bak"
        self.assertFalse(os.path.islink(backup))
        self.assertEqual(self.read(backup), before)
        self.assertEqual(os.listdir(dotfiles), ["xscreensaver"])
        self.assertEqual(os.listdir(elsewhere), ["link"])
        self.assert_home_holds(".xscreensaver", ".xscreensaver.bak", "dotfiles", "elsewhere")
        again = self.add()
        self.assertIn(b"already", again.stdout)

    def test_link_to_nothing(self):
        os.symlink("dotfiles/xscreensaver", self.path)
        result = self.add()
        self.assertEqual(result.returncode, 1)
        self.assertIn(self.path.encode() + b" links to dotfiles/xscreensaver, which is not there", result.stderr)
        self.assertEqual(os.readlink(self.path), "dotfiles/xscreensaver")
        self.assert_home_holds(".xscreensaver")

    def test_planted_links_are_not_followed(self):
        victim = os.path.join(self.scratch_dir("victim"), "victim")
        self.write(b"the victim's bytes\n", victim)
        planted = [".xscreensaver.plovatky-new", ".xscreensaver.bak.plovatky-new", ".xscreensaver.tmp"]
        for name in planted:
            os.symlink(victim, os.path.join(self.home, name))
        before = b"programs:\\\n qix \\n\n"
        self.write(before)
        result = self.add()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read(victim), b"the victim's bytes\n")
        self.assertEqual(self.read(), b"programs:\\\n" + entry(self.program) + b" qix \\n\n")
        self.assertEqual(self.read(self.path + ".bak"), before)
        self.assert_home_holds(".xscreensaver", ".xscreensaver.bak", *planted)

    def test_failed_write_leaves_nothing(self):
        # The edited file cannot be written whole (a file size limit just above the old one's):
        # the file as it was, no backup, no temporary file.
        before = b"programs:\\\n qix \\n\n"
        self.write(before)

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(before) + 1, len(before) + 1))

        result = self.add(preexec_fn=limited)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(b"cannot write " + self.path.encode() + b": File too large", result.stderr)
        self.assertEqual(self.read(), before)
        self.assert_home_holds(".xscreensaver")

    def test_not_a_regular_file(self):
        os.mkfifo(self.path)
        result = self.add()
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot read " + self.path.encode() + b": not a regular file", result.stderr)
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.path).st_mode))
        self.assert_home_holds(".xscreensaver")

    def test_backups_overwrite_nothing(self):
        victim = os.path.join(self.scratch_dir("victim"), "victim")
        self.write(b"the victim's bytes\n", victim)
        # what is there first (name: None for a folder, bytes for a file, a str for a link),
        # the name ours gets
        rows = [
            ({".xscreensaver.bak": None}, ".xscreensaver.bak.1"),
            ({".xscreensaver.bak": b"the user's own\n"}, ".xscreensaver.bak.1"),
            ({".xscreensaver.bak": b"one\n", ".xscreensaver.bak.1": b"two\n"}, ".xscreensaver.bak.2"),
            ({".xscreensaver.bak": victim}, ".xscreensaver.bak.1"),
        ]
        before = b"programs:\\\n qix \\n\n"
        for there, ours in rows:
            with self.subTest(there=there):
                self.empty_home()
                for name, what in there.items():
                    full = os.path.join(self.home, name)
                    if what is None:
                        os.mkdir(full)
                    elif isinstance(what, str):
                        os.symlink(what, full)
                    else:
                        self.write(what, full)
                self.write(before)
                result = self.add()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(os.path.join(self.home, ours).encode(), result.stdout)
                self.assertEqual(self.read(os.path.join(self.home, ours)), before)
                for name, what in there.items():
                    full = os.path.join(self.home, name)
                    if what is None:
                        self.assertEqual(os.listdir(full), [])
                    elif isinstance(what, str):
                        self.assertEqual(os.readlink(full), what)
                    else:
                        self.assertEqual(self.read(full), what)
                self.assertEqual(self.read(victim), b"the victim's bytes\n")
                self.assert_home_holds(".xscreensaver", ours, *there)

    def test_failed_backup_is_named(self):
        # The settings in a folder of the user's, linked from a home folder the user may not
        # write: no backup can be made, and the message says so of the backup.
        os.chmod(self.home, 0o755)
        dotfiles = os.path.join(self.home, "dotfiles")
        os.mkdir(dotfiles)
        real = os.path.join(dotfiles, "xscreensaver")
        self.write(b"programs: qix \\n\n", real)
        for path in (dotfiles, real):
            os.chown(path, h.NOBODY, h.NOBODY)
        os.symlink("dotfiles/xscreensaver", self.path)
        result = self.add(uid=h.NOBODY)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(b"the backup " + self.path.encode() + b".bak: Permission denied", result.stderr)
        self.assertEqual(self.read(real), b"programs: qix \\n\n")
        self.assertEqual(os.listdir(dotfiles), ["xscreensaver"])
        self.assert_home_holds(".xscreensaver", "dotfiles")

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
