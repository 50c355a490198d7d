"""Wine prefixes, wineservers and X screens of a test's own, for cases that change the system
(install programs, write HKLM) or need a screen of another shape (several monitors), and must
neither disturb nor be disturbed by other runs.

    with PrivateWine(work_dir) as wine:                       # a 1024 x 768 Xvfb
        wine.run(["setup.exe", "/S"])           # exit code
        wine.env                                # DISPLAY, WINEPREFIX, ... for other tools
        wine.unix_path("C:\\windows\\x.scr")    # the file behind a Windows path
    PrivateWine(work_dir, screen=NestedScreen([(1024, 768), (800, 600)]))   # two monitors

The box itself (screens, the template and its clones, the server, the prefix's processes) is
scripts/lib/wine_box.py, the one the test workers and scripts use too; this module adds what
a case asks of it. NestedScreen is an Xvfb host with an Xephyr inside it whose Xinerama heads
lie side by side: Wine sees one monitor per head there (with the 32-bit Xinerama library
installed), which a plain Xvfb cannot give. Everything started is ended by its own process id
or with this prefix's own wineserver, never by name; what is counted is counted among this
prefix's processes only.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
# Part of this module's interface, for the cases and the bench.
from wine_box import (QUIET, WINE_SERVICES, WINE_TIMEOUT, WINE_VARIABLES, NestedScreen, PlainScreen,  # noqa: E402,F401
                      WineBox, XServer, clone_prefix, prefix_processes, wine_env)


class PrivateWine(WineBox):
    """A box of the case's own: a prefix cloned into work, on the given screen (a 1024 x 768
    Xvfb by default), with base_env (this process's environment by default) under Wine's."""

    def __init__(self, work, screen=None, base_env=None):
        super().__init__(work, screen=screen, base_env=base_env)

    # --- running programs -------------------------------------------------------------

    def start_program(self, argv, out=None):
        """A Windows program started with wine; its output goes to the file out (or nowhere)."""
        target = open(out, "wb") if out else subprocess.DEVNULL
        try:
            return subprocess.Popen(["wine"] + list(argv), env=self.env, stdin=subprocess.DEVNULL, stdout=target,
                                    stderr=subprocess.STDOUT)
        finally:
            if out:
                target.close()

    def run(self, argv, timeout=WINE_TIMEOUT):
        """Runs a Windows program to its end and gives its exit code."""
        process = self.start_program(argv)
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(10)
            raise AssertionError("%s did not end within %s s" % (argv, timeout))

    def crash_handlers(self):
        """The command lines of crash handlers started in this prefix: a program crashed."""
        return [c for _, c in self.processes() if "winedbg" in c.lower()]

    def programs(self):
        """The command lines of the Windows programs running here, Wine's services left out."""
        result = []
        for _, cmdline in self.processes():
            lower = cmdline.lower()
            if "wineserver" in lower or not lower or any(s in lower for s in WINE_SERVICES):
                continue
            result.append(cmdline)
        return result

    # --- files ------------------------------------------------------------------------

    def unix_path(self, windows_path):
        """The file behind a path on drive C: of this prefix."""
        drive, rest = windows_path.split(":", 1)
        if drive.upper() != "C":
            raise ValueError("only drive C: lies in the prefix: %s" % windows_path)
        return os.path.join(self.prefix, "drive_c", *[p for p in rest.split("\\") if p])
