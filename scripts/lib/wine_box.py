#!/usr/bin/env python3
"""The private Wine box, for every tool that runs Windows programs: the test workers and the
ctest emulator (scripts/wine-box, scripts/wine-run), the end-to-end cases
(tests/e2e/private_wine.py), scripts/run, scripts/bench and the bench itself.

A box is one private environment: its own X screen (an Xvfb, or an Xephyr with Xinerama heads
inside an Xvfb for several monitors), its own prefix (cloned from a warm template, so making
one costs a fraction of a second instead of a wineboot) and its own persistent wineserver.
Nothing started in one box can see or disturb another, or any other Wine program on the
machine. A process belongs to a box when its environment names the box's prefix; nothing is
ever looked up or ended by name across the machine.

    wine_box.py [--size WxH | --heads WxH,WxH...] -- COMMAND...   COMMAND in a new box, ended after
    wine_box.py --start DIR [--size ... | --heads ...] [--prefix PATH [--wine-defaults]] [--on-display]
        a box kept in DIR: DIR/env is a shell file with its variables, which are printed too
    wine_box.py --stop DIR                                          ends a box started with --start
"""
import argparse
import fcntl
import functools
import json
import os
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_screens import (QUIET, AdoptedScreen, CallerScreen, NestedScreen, PlainScreen, XServer,  # noqa: F401
                       end_process, size_of)

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_TIMEOUT = 120

# Wine's own background programs, present in every prefix that runs.
WINE_SERVICES = ("services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe", "rpcss.exe",
                 "svchost.exe", "conhost.exe", "wineboot.exe", "tabtip.exe")

# What every Wine program of a box sees. A Czech locale gives Wine the ANSI code page 1250, as
# on a Czech Windows; no Mono or Gecko installer is ever asked for, and no menu builder is
# started (Wine would start two in every box, to write Linux menu entries into the HOME).
WINE_VARIABLES = dict(WINEARCH="win32", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                      LANG="cs_CZ.UTF-8", LC_ALL="cs_CZ.UTF-8")

# Settings every prefix of the tests carries; each needs the prefix's wineserver.
PREFIX_SETTINGS = (
    # A crash must end the program at once instead of waiting in a dialog.
    ["reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
    ["reg", "delete", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug", "/v", "Debugger", "/f"],
    # There is no window manager on these screens. Left managed, every window with a caption
    # that Wine hides or destroys waits 2 s for a manager to withdraw it first.
    ["reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"],
)

# Wine's program, library and data files: nothing rewrites them in place, so a clone shares
# them with the template as hard links. Every other file (the registry, the .ini files, the
# manifests) is a real copy, as programs and the server rewrite those.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".nls", ".ttf", ".ocx", ".acm", ".cpl", ".ax", ".tlb", ".vxd")
TEMPLATE_READY = ".plovatky-ready"
TEMPLATE_DEADLINE = 600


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
            value = next((e[len(b"WINEPREFIX="):] for e in environ if e.startswith(b"WINEPREFIX=")), None)
            if value is None or _real_prefix(value) != wanted:
                continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        found.append((int(pid), cmdline))
    return found


@functools.lru_cache(maxsize=256)
def _real_prefix(value):
    """The real path of a WINEPREFIX value. Cases poll the processes often, and every box's
    processes carry one of a few values."""
    return os.path.realpath(os.fsdecode(value))


def wine_env(prefix, display=None, base_env=None):
    """The environment of a Wine program in the prefix: base_env (this process's own by
    default) with the box's Wine settings, and DISPLAY when given."""
    env = dict(os.environ if base_env is None else base_env)
    env.update(WINE_VARIABLES, WINEPREFIX=prefix)
    if display:
        env["DISPLAY"] = display
    return env


def quiet(argv, env, timeout=WINE_TIMEOUT):
    """Runs a Wine tool with none of our descriptors, so that nothing it leaves running (the
    server, the prefix's services) holds a pipe that a test runner waits on."""
    try:
        return subprocess.run(argv, env=env, timeout=timeout, **QUIET).returncode
    except subprocess.TimeoutExpired:
        raise RuntimeError("%s did not end within %s s" % (" ".join(argv), timeout)) from None


def _ancestors():
    """This process and the ones it descends from: they may carry a box's WINEPREFIX in their
    environment (a shell that exported it), and are never the box's to end."""
    pids = set()
    pid = os.getpid()
    while pid > 1 and pid not in pids:
        pids.add(pid)
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            break
    return pids


# --- the template and its clones ----------------------------------------------------------

def template_path():
    """Where the template lives unless PLOVATKY_WINE_TEMPLATE names another."""
    return os.environ.get("PLOVATKY_WINE_TEMPLATE") or os.path.join(TOP, "build", "windows", "wine-template")


def apply_settings(env):
    """The tests' settings, in the prefix of env, whose wineserver runs."""
    for argv in PREFIX_SETTINGS:
        quiet(["wine"] + argv, env, timeout=60)  # a value already absent is no failure


def ensure_template(path=None):
    """An initialised, idle prefix with the tests' settings, made once. Concurrent callers wait
    for the first; a half-made template (an interrupted run) is made again."""
    path = os.path.abspath(path or template_path())
    if os.path.exists(os.path.join(path, TEMPLATE_READY)):
        return path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".lock", "w") as lock:
        deadline = time.monotonic() + TEMPLATE_DEADLINE
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise RuntimeError("the template %s stayed locked for %d s" % (path, TEMPLATE_DEADLINE))
                time.sleep(0.1)
        if not os.path.exists(os.path.join(path, TEMPLATE_READY)):
            _make_template(path)
    return path


def _make_template(path):
    shutil.rmtree(path, ignore_errors=True)
    # A screen of its own: wineboot may open windows, and no one else's screen is touched.
    screen = PlainScreen((640, 480))
    screen.start()
    try:
        env = wine_env(path, screen.display)
        quiet(["wine", "wineboot", "-i"], env, timeout=300)
        apply_settings(env)
        # The server saves the registry when it ends, after the last program has gone.
        quiet(["wineserver", "-w"], env, timeout=60)
    finally:
        screen.stop()
    if not all(os.path.isfile(os.path.join(path, name)) for name in ("system.reg", "user.reg")):
        raise RuntimeError("wineboot made no prefix at %s" % path)
    open(os.path.join(path, TEMPLATE_READY), "w").close()


def clone_prefix(path, template=None):
    """A prefix of its own at path, cloned from the warm template (made first when missing)."""
    template = ensure_template(template)
    shutil.rmtree(path, ignore_errors=True)
    directories = []
    for root, dirs, files in os.walk(template):
        target = path if root == template else os.path.join(path, os.path.relpath(root, template))
        os.mkdir(target)
        directories.append((root, target))
        for name in dirs + files:
            source = os.path.join(root, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), os.path.join(target, name))
                if name in dirs:
                    dirs.remove(name)  # a link (dosdevices/z: is /) is never walked into
        for name in files:
            source, copy = os.path.join(root, name), os.path.join(target, name)
            if os.path.islink(source) or (root == template and name == TEMPLATE_READY):
                continue
            if name.lower().endswith(SHARED_SUFFIXES):
                os.link(source, copy)
            else:
                shutil.copy2(source, copy)
    for source, target in reversed(directories):
        shutil.copystat(source, target)
    return path


# --- the box ------------------------------------------------------------------------------

class WineBox:
    """A screen, a prefix and the prefix's persistent wineserver, warm from start() to stop().

    work: the folder the prefix is made in (a new one for each start) unless prefix names it.
    prefix: the prefix's path; with kept=True a prefix kept between runs (made with wineboot
    when missing, never removed), else a clone of the template, removed at stop().
    settings: False leaves a kept prefix with Wine's own defaults (a crash dialog, say).
    """

    def __init__(self, work, screen=None, base_env=None, prefix=None, kept=False, settings=True):
        self.work = os.path.abspath(work)
        self.screen = screen if screen is not None else PlainScreen()
        self.base_env = dict(base_env or os.environ)
        self.prefix_path = os.path.abspath(prefix) if prefix else None
        self.kept = kept
        self.settings = settings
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
            if self.kept:
                self.prefix = self.prefix_path
                os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
            else:
                self.prefix = self.prefix_path or tempfile.mkdtemp(dir=self.work, prefix="prefix-")
                clone_prefix(self.prefix)
            self.env = wine_env(self.prefix, self.screen.display, self.base_env)
            self.env["PLOVATKY_WINE_TEMPLATE"] = template_path()
            new = not os.path.isfile(os.path.join(self.prefix, "system.reg"))
            # Its own server, with Wine's services kept away from the caller's pipes.
            quiet(["wineserver", "-p"], self.env, timeout=60)
            # The prefix's services started now, by a program whose output no one reads: else
            # the first program starts them, and they write into that program's output.
            quiet(["wine", "wineboot"] + (["-i"] if new else []), self.env, timeout=300 if new else WINE_TIMEOUT)
            if self.kept and self.settings:
                apply_settings(self.env)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.env:
            for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
                try:
                    quiet(argv, self.env, timeout=30)
                except RuntimeError:
                    pass  # what is left is ended by pid below
            self.end_leftovers()
        self.screen.stop()
        if self.prefix and not self.kept:
            shutil.rmtree(self.prefix, ignore_errors=True)
        self.prefix = None
        self.env = None

    def end_leftovers(self):
        """Ends whatever of this prefix outlived its server, by pid."""
        own = _ancestors()
        for pid, _ in self.processes():
            if pid not in own:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass

    def processes(self):
        """(pid, command line) of every process that runs in this prefix."""
        return prefix_processes(self.prefix)

    def state(self):
        """What another process needs to stop this box."""
        return dict(prefix=self.prefix, kept=self.kept, work=self.work,
                    env={k: self.env[k] for k in self.shell_names() if k in self.env},
                    servers=[s.state() for s in self.screen.servers])

    @classmethod
    def adopt(cls, state):
        box = cls(state["work"], screen=AdoptedScreen(state["servers"]), prefix=state["prefix"], kept=state["kept"])
        box.prefix = state["prefix"]
        box.env = wine_env(box.prefix, box.screen.display, dict(os.environ, **state["env"]))
        return box

    def shell_names(self):
        """The variables a shell or another tool needs to run programs in this box."""
        return ["DISPLAY", "WINEPREFIX", "PLOVATKY_WINE_BOX", "PLOVATKY_WINE_TEMPLATE"] + list(WINE_VARIABLES)


# --- the command line ---------------------------------------------------------------------

def _screen(args):
    if args.on_display:
        return CallerScreen()
    if args.heads:
        return NestedScreen([size_of(h) for h in args.heads.split(",")])
    return PlainScreen(size_of(args.size))


def _shell_lines(env, names):
    return "export %s\n" % " ".join("%s=%s" % (name, shlex.quote(env[name])) for name in names if name in env)


def _start(args, directory):
    """A box kept in directory, left running for its --stop."""
    box = WineBox(directory, screen=_screen(args), prefix=args.prefix or os.path.join(directory, "prefix"),
                  kept=bool(args.prefix), settings=not args.wine_defaults)
    box.base_env["PLOVATKY_WINE_BOX"] = box.work
    box.start()
    try:
        with open(os.path.join(box.work, "box.json"), "w") as f:
            json.dump(box.state(), f)
        lines = _shell_lines(box.env, box.shell_names())
        with open(os.path.join(box.work, "env"), "w") as f:
            f.write(lines)
    except BaseException:
        box.stop()
        raise
    x_pids = " ".join(str(s.pid) for s in box.screen.servers)
    sys.stdout.write(lines + "WINE_BOX_DIR=%s WINE_BOX_X_PIDS=%s WINE_ENV_XVFB_PID=%s\n"
                     % (shlex.quote(box.work), shlex.quote(x_pids), x_pids.split(" ")[0]))
    return 0


def _stop(directory):
    if not os.path.isdir(directory):
        return 0
    directory = os.path.abspath(directory)
    try:
        with open(os.path.join(directory, "box.json")) as f:
            box = WineBox.adopt(json.load(f))
    except (OSError, ValueError):
        # A box whose start was cut short: its prefix may still have a server.
        box = WineBox.adopt(dict(prefix=os.path.join(directory, "prefix"), kept=False, work=directory, env={},
                                 servers=[]))
    box.stop()
    shutil.rmtree(directory, ignore_errors=True)
    return 0


def _run(args, command):
    """command in a new box under build/windows/boxes; the box is ended and removed after it."""
    boxes = os.path.join(TOP, "build", "windows", "boxes")
    os.makedirs(boxes, exist_ok=True)
    directory = tempfile.mkdtemp(dir=boxes, prefix="box.")
    box = WineBox(directory, screen=_screen(args), prefix=os.path.join(directory, "prefix"))
    box.base_env["PLOVATKY_WINE_BOX"] = directory
    child = None
    try:
        try:
            box.start()
        except Exception as e:
            print("wine-box: the box did not start: %s" % e, file=sys.stderr)
            return 1
        try:
            child = subprocess.Popen(command, env=box.env)
        except OSError as e:
            print("wine-box: %s: %s" % (command[0], e), file=sys.stderr)
            return 127
        return child.wait()
    finally:
        # Ended once, whatever else arrives meanwhile. Not ignored: what the stop starts
        # would inherit that.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, lambda *_: None)
        if child is not None:
            end_process(child)
        box.stop()
        shutil.rmtree(directory, ignore_errors=True)


def _on_signal(number, frame):
    raise SystemExit(128 + number)


def main(argv):
    parser = argparse.ArgumentParser(prog="wine-box", description=__doc__.split("\n\n")[0])
    parser.add_argument("--size", default="1024x768", help="the screen, WxH (default 1024x768)")
    parser.add_argument("--heads", help="several monitors side by side: WxH,WxH,... (Xephyr in an Xvfb)")
    parser.add_argument("--start", metavar="DIR", help="start a box kept in DIR")
    parser.add_argument("--stop", metavar="DIR", help="end the box kept in DIR")
    parser.add_argument("--prefix", help="with --start: a prefix kept at PREFIX instead of a clone")
    parser.add_argument("--wine-defaults", action="store_true", help="with --prefix: without the tests' settings")
    parser.add_argument("--on-display", action="store_true", help="use the caller's DISPLAY instead of a screen")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _on_signal)
    if args.stop:
        return _stop(args.stop)
    if args.start:
        try:
            return _start(args, args.start)
        except Exception as e:
            print("wine-box: the box did not start: %s" % e, file=sys.stderr)
            return 1
    if not command:
        parser.error("no command")
    return _run(args, command)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
