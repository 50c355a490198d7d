"""A Wine prefix, wineserver and X screen of a test's own, for cases that change the system
(install programs, write HKLM) and must neither disturb nor be disturbed by other runs.

    with PrivateWine(work_dir) as wine:
        wine.run(["setup.exe", "/S"])           # exit code
        wine.env                                # DISPLAY, WINEPREFIX, ... for other tools
        wine.unix_path("C:\\windows\\x.scr")    # the file behind a Windows path

The prefix is cloned from the warm template named by PLOVATKY_WINE_TEMPLATE (scripts/wine-box
sets it). Everything started is ended by its own process id or with this prefix's own
wineserver, never by name; what is counted is counted among this prefix's processes only.
"""
import os
import shutil
import subprocess
import tempfile
import time

WINE_TIMEOUT = 120
WINE_ENV_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib", "wine-env.sh")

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


def start_xvfb(size="1024x768"):
    """(process, display) of a new Xvfb that chose its own display number."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-noreset",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    with os.fdopen(read_end, "rb", buffering=0) as reader:
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            chunk = reader.read(16)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        xvfb.kill()
        xvfb.wait(10)
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number.strip().decode()


def clone_prefix(path):
    """A prefix of its own at path, cloned from the warm template of scripts/lib/wine-env.sh."""
    template = os.environ.get("PLOVATKY_WINE_TEMPLATE")
    if not template:
        raise AssertionError("PLOVATKY_WINE_TEMPLATE is not set; run the case through scripts/wine-box")
    subprocess.run(["bash", "-c", '. "$0"; wine_prefix_clone "$1" "$2"', WINE_ENV_LIB, template, path],
                   check=True, timeout=120, stdin=subprocess.DEVNULL)
    return path


def prefix_processes(prefix):
    """(pid, command line) of the processes whose WINEPREFIX is the given prefix."""
    wanted = os.path.realpath(prefix)
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        for entry in environ:
            if entry.startswith(b"WINEPREFIX="):
                if os.path.realpath(os.fsdecode(entry[len(b"WINEPREFIX="):])) == wanted:
                    found.append((int(pid), cmdline))
                break
    return found


class PrivateWine:
    def __init__(self, work, screen=True, size="1024x768"):
        self.work = os.path.abspath(work)
        self.screen = screen
        self.size = size
        self.xvfb = None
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
        self.prefix = tempfile.mkdtemp(dir=self.work, prefix="prefix-")
        try:
            clone_prefix(self.prefix)
            display = None
            if self.screen:
                self.xvfb, display = start_xvfb(self.size)
            self.env = wine_env(self.prefix, display)
            _quiet(["wineserver", "-p"], self.env)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.env:
            _quiet(["wineserver", "-k"], self.env, timeout=30)
            _quiet(["wineserver", "-w"], self.env, timeout=30)
            for pid, _ in self.processes():
                try:
                    os.kill(pid, 9)
                except OSError:
                    pass
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait(10)
            self.xvfb = None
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
