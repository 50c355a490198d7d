"""A Wine prefix, wineserver and X screen of a test's own, for cases that change the system
(install programs, write HKLM) and must neither disturb nor be disturbed by other runs.

    with PrivateWine(work_dir) as wine:
        wine.run(["setup.exe", "/S"])           # exit code
        wine.env                                # DISPLAY, WINEPREFIX, ... for other tools
        wine.unix_path("C:\\windows\\x.scr")    # the file behind a Windows path

The prefix is a copy of the initialised prefix named by PLOVATKY_WINE_TEMPLATE, or of one
made here once per work folder with wineboot -i. Everything started is ended by its own
process id or with this prefix's own wineserver, never by name.
"""
import os
import shutil
import subprocess
import tempfile
import time

WINE_TIMEOUT = 120
TEMPLATE_MARK = "template-ready"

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


def _make_template(path):
    """An initialised win32 prefix with the crash dialog off, made once and then only copied."""
    if os.path.exists(os.path.join(path, TEMPLATE_MARK)):
        return path
    shutil.rmtree(path, ignore_errors=True)
    env = wine_env(path)
    env.pop("DISPLAY", None)
    try:
        _quiet(["wineserver", "-p"], env)
        _quiet(["wine", "wineboot", "-i"], env, timeout=300)
        _quiet(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD",
                "/d", "0", "/f"], env)
        _quiet(["wine", "reg", "delete", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug", "/v",
                "Debugger", "/f"], env)
    finally:
        _quiet(["wineserver", "-k"], env, timeout=30)
        _quiet(["wineserver", "-w"], env, timeout=30)
    if not os.path.exists(os.path.join(path, "system.reg")):
        raise RuntimeError("wineboot -i did not make a prefix in %s" % path)
    open(os.path.join(path, TEMPLATE_MARK), "w").close()
    return path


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
        template = os.environ.get("PLOVATKY_WINE_TEMPLATE") or _make_template(
            os.path.join(self.work, "template-prefix"))
        self.prefix = tempfile.mkdtemp(dir=self.work, prefix="prefix-")
        os.rmdir(self.prefix)
        try:
            subprocess.run(["cp", "-a", template, self.prefix], check=True, timeout=120)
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
        found = []
        mine = ("WINEPREFIX=%s" % self.prefix).encode()
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % name, "rb") as f:
                    if mine not in f.read().split(b"\0"):
                        continue
                with open("/proc/%s/cmdline" % name, "rb") as f:
                    cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            except OSError:
                continue
            found.append((int(name), cmdline))
        return found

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
