"""Wine prefixes, wineservers and X screens of a test's own, for cases that change the system
(install programs, write HKLM) or need a screen of another shape (several monitors), and must
neither disturb nor be disturbed by other runs.

    with PrivateWine(work_dir) as wine:                       # a 1024 x 768 Xvfb
        wine.run(["setup.exe", "/S"])           # exit code
        wine.env                                # DISPLAY, WINEPREFIX, ... for other tools
        wine.unix_path("C:\\windows\\x.scr")    # the file behind a Windows path
    PrivateWine(work_dir, screen=NestedScreen([(1024, 768), (800, 600)]))   # two monitors

NestedScreen is an Xvfb host with an Xephyr inside it whose Xinerama heads lie side by side:
Wine sees one monitor per head there (with the 32-bit Xinerama library installed), which a
plain Xvfb cannot give. The prefix is cloned from the warm template named by
PLOVATKY_WINE_TEMPLATE (scripts/wine-box sets it). Everything started is ended by its own
process id or with this prefix's own wineserver, never by name; what is counted is counted
among this prefix's processes only.
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from wine_box import prefix_processes  # noqa: E402,F401  (part of this module's interface)

WINE_TIMEOUT = 120
WINE_ENV_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib", "wine-env.sh")
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# Wine's own background programs, present in every prefix that runs.
WINE_SERVICES = ("services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe", "rpcss.exe",
                 "svchost.exe", "conhost.exe", "wineboot.exe", "tabtip.exe")


def wine_env(prefix, display=None):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               LANG="cs_CZ.UTF-8", LC_ALL="cs_CZ.UTF-8")
    if display:
        env["DISPLAY"] = display
    return env


def _quiet(argv, env, timeout=WINE_TIMEOUT):
    """Runs a Wine tool with no descriptor of ours, so that nothing it leaves running holds them."""
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode


class XServer:
    """One X server started with -displayfd, so that it picks a free display number itself."""

    def __init__(self, argv, env=None, timeout=20.0):
        read_end, write_end = os.pipe()
        try:
            self.proc = subprocess.Popen(argv + ["-displayfd", str(write_end)], pass_fds=(write_end,), env=env,
                                         start_new_session=True, **QUIET)
        finally:
            os.close(write_end)
        try:
            number = self._read_number(read_end, timeout)
        finally:
            os.close(read_end)
        if number is None:
            self.stop()
            raise RuntimeError("%s did not start" % argv[0])
        self.display = ":" + number

    def _read_number(self, fd, timeout):
        deadline = time.monotonic() + timeout
        text = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                chunk = os.read(fd, 64)
                if not chunk:
                    break
                text += chunk
                if b"\n" in text:
                    break
            elif self.proc.poll() is not None:
                break
        digits = text.decode("ascii", "replace").strip()
        return digits if digits.isdigit() else None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=10)


class PlainScreen:
    """A single Xvfb screen."""

    def __init__(self, size=(1024, 768)):
        self.size = size
        self.servers = []
        self.display = None

    def start(self):
        xvfb = XServer(["Xvfb", "-screen", "0", "%dx%dx24" % self.size, "-noreset", "-nolisten", "tcp"])
        self.servers.append(xvfb)
        self.display = xvfb.display

    def stop(self):
        for server in reversed(self.servers):
            server.stop()
        self.servers = []


class NestedScreen(PlainScreen):
    """Xephyr with one Xinerama head per size, side by side from the left, inside an Xvfb host
    large enough to hold them. The display that programs use is the Xephyr's."""

    def __init__(self, heads):
        width = sum(w for w, _ in heads)
        height = max(h for _, h in heads)
        super().__init__((width + 64, height + 64))
        self.heads = heads

    def start(self):
        super().start()
        env = dict(os.environ, DISPLAY=self.display)
        argv = ["Xephyr", "+xinerama"]
        for width, height in self.heads:
            argv += ["-screen", "%dx%d" % (width, height)]
        xephyr = XServer(argv + ["-noreset", "-nolisten", "tcp"], env=env)
        self.servers.append(xephyr)
        self.display = xephyr.display


def clone_prefix(path):
    """A prefix of its own at path, cloned from the warm template of scripts/lib/wine-env.sh."""
    template = os.environ.get("PLOVATKY_WINE_TEMPLATE")
    if not template:
        raise AssertionError("PLOVATKY_WINE_TEMPLATE is not set; run the case through scripts/wine-box")
    subprocess.run(["bash", "-c", '. "$0"; wine_prefix_clone "$1" "$2"', WINE_ENV_LIB, template, path],
                   check=True, timeout=120, stdin=subprocess.DEVNULL)
    return path


class PrivateWine:
    def __init__(self, work, screen=None, base_env=None):
        self.work = os.path.abspath(work)
        self.screen = screen if screen is not None else PlainScreen()
        self.base_env = dict(base_env or os.environ)
        self.prefix = None
        self.env = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        os.makedirs(self.work, exist_ok=True)
        try:
            self.screen.start()
            self.prefix = tempfile.mkdtemp(dir=self.work, prefix="prefix-")
            clone_prefix(self.prefix)
            self.env = dict(self.base_env)
            self.env.update(wine_env(self.prefix, self.screen.display))
            # Its own server, with Wine's services kept away from the test runner's pipes.
            _quiet(["wineserver", "-p"], self.env)
            # The prefix's services started now, by a program whose output no one reads: else
            # the case's first program starts them, and they write into that program's output.
            _quiet(["wine", "wineboot"], self.env)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.env:
            for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
                try:
                    _quiet(argv, self.env, timeout=30)
                except subprocess.TimeoutExpired:
                    pass  # what is left is ended by pid below
            # Whatever of this prefix outlived its server.
            for pid, _ in self.processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        self.screen.stop()
        if self.prefix:
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.prefix = None
        self.env = None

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

    def processes(self):
        """(pid, command line) of every process that runs in this prefix."""
        return prefix_processes(self.prefix)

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
