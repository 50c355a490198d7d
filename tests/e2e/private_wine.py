"""X screens and Wine prefixes that belong to one test group alone.

Everything here is started by this process and ended by it, by pid or through its own
WINEPREFIX, never by name: other Wine programs run on the same machine.

  with PrivateWine(NestedScreen([(1024, 768), (800, 600)])) as wine:
      subprocess.run(["wine", ...], env=wine.env)

NestedScreen is an Xvfb host with an Xephyr inside it whose Xinerama heads lie side by side:
Wine sees one monitor per head there (with the 32-bit Xinerama library installed), which a
plain Xvfb cannot give. PlainScreen is a single Xvfb.
"""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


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


def prefix_processes(prefix):
    """The pids of the processes whose environment names this WINEPREFIX."""
    wanted = ("WINEPREFIX=" + prefix).encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if wanted in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


class PrivateWine:
    """A screen and a fresh win32 prefix with its own wineserver; env is the environment for
    the programs of the test. Copies the prefix named by PLOVATKY_WINE_TEMPLATE when set."""

    def __init__(self, screen, base_env=None, parent_dir=None):
        self.screen = screen
        self.base_env = dict(base_env or os.environ)
        self.parent_dir = parent_dir
        self.prefix = None
        self.env = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.screen.start()
        work = tempfile.mkdtemp(prefix="private-wine-", dir=self.parent_dir)
        self.prefix = os.path.join(work, "prefix")
        env = dict(self.base_env)
        env.update(DISPLAY=self.screen.display, WINEPREFIX=self.prefix, WINEARCH="win32", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env = env
        template = self.base_env.get("PLOVATKY_WINE_TEMPLATE")
        fresh = not (template and os.path.isfile(os.path.join(template, "system.reg")))
        if not fresh:
            subprocess.run(["cp", "-a", template, self.prefix], check=True, timeout=120, **QUIET)
        # Its own server, with Wine's services kept away from the test runner's pipes.
        subprocess.run(["wineserver", "-p"], env=env, timeout=60, **QUIET)
        subprocess.run(["wine", "wineboot"] + (["-i"] if fresh else []), env=env, timeout=300, **QUIET)
        # A crash must end the program at once instead of waiting in a dialog.
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
                        "REG_DWORD", "/d", "0", "/f"], env=env, timeout=60, **QUIET)
        subprocess.run(["wine", "reg", "delete", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug",
                        "/v", "Debugger", "/f"], env=env, timeout=60, **QUIET)

    def stop(self):
        if self.env is not None:
            for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
                try:
                    subprocess.run(argv, env=self.env, timeout=30, **QUIET)
                except subprocess.TimeoutExpired:
                    pass  # what is left is ended by pid below
            # Whatever of this prefix outlived its server.
            for pid in prefix_processes(self.prefix):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            shutil.rmtree(os.path.dirname(self.prefix), ignore_errors=True)
            self.env = None
        self.screen.stop()
