"""What the X11 tests share: a private X server, the program and the trace tool as processes,
screenshots as RGB bytes, and polls with deadlines. Every test owns what it starts and ends
only that, by process id."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import sys
import time

import x_shot

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import x_screens  # noqa: E402
from rgb_shots import lit_pixels, pixel  # noqa: E402,F401
from test_processes import stop, wait_until  # noqa: E402,F401

PROGRAM = os.environ.get("PLOVATKY_X11", "")
TRACE = os.environ.get("PLOVATKY_TRACE", "")
TEST_WINDOW = os.environ.get("PLOVATKY_TEST_WINDOW", "")
SHOTS = os.environ.get("PLOVATKY_SHOTS", "")
NOBODY = 65534


class XServer:
    """An Xvfb (or a Xephyr inside another server) that picks its own display number: the
    screens' one way of starting a server, shared with the Windows tests and the scripts."""

    def __init__(self, size="1024x768", extra=(), command=None, env=None):
        argv = command or ["Xvfb", "-screen", "0", size + "x24"]
        self.server = x_screens.XServer(argv + ["-nolisten", "tcp", "-noreset"] + list(extra), env=env)
        self.process = self.server.proc
        self.display = self.server.display

    def env(self, **more):
        env = dict(os.environ)
        env.pop("XSCREENSAVER_WINDOW", None)
        env["DISPLAY"] = self.display
        env.update(more)
        return env

    def close(self):
        self.server.stop()


def run(argv, env, timeout=60, stdin=None):
    return subprocess.run(argv, env=env, timeout=timeout, capture_output=True, input=stdin)


def start(argv, env, **kw):
    kw.setdefault("stdout", subprocess.PIPE)
    kw.setdefault("stderr", subprocess.PIPE)
    return subprocess.Popen(argv, env=env, start_new_session=True, **kw)


def trace(*args):
    result = subprocess.run([TRACE] + [str(a) for a in args], capture_output=True, timeout=120, check=True)
    return result.stdout


def screenshot(env, window="root", geometry=None):
    """(width, height, RGB bytes) of a window or a part of it, geometry "WxH+X+Y" (within the
    picture, as far as it reaches)."""
    width, height, rgb = x_shot.grab(env, window)
    if not geometry:
        return width, height, rgb
    size, x, y = geometry.split("+")
    part_width, part_height = (int(v) for v in size.split("x"))
    left, top = min(int(x), width), min(int(y), height)
    right, bottom = min(left + part_width, width), min(top + part_height, height)
    rows = [rgb[(row * width + left) * 3:(row * width + right) * 3] for row in range(top, bottom)]
    return right - left, bottom - top, b"".join(rows)


def save_shot(env, name, window="root"):
    """A PNG for people to look at, under the build's shots folder; its path."""
    if not SHOTS:
        return None
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, name)
    subprocess.run(["import", "-window", window, path], env=env, timeout=60, check=True)
    return path


def parse_trace_line(line):
    """The numbers of one trace line: the counters by name and the slots as lists of 14."""
    import json
    return json.loads(line)


def private_copy_of_program(folder):
    """The program copied where the unprivileged user can run it."""
    os.chmod(folder, 0o755)
    path = os.path.join(folder, "plovatky")
    shutil.copy(PROGRAM, path)
    os.chmod(path, 0o755)
    return path


def temp_dir(prefix):
    return tempfile.mkdtemp(prefix="plovatky-x11-" + prefix + "-")


def as_nobody(argv, home, display, environment=()):
    """argv as the unprivileged user, with a clean environment and the "NAME=value" strings given."""
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "env", "-i",
            "HOME=" + home, "DISPLAY=" + display, "PATH=/usr/bin:/bin", "LANG=C.UTF-8"] + list(environment) + argv


def open_to_everyone(path):
    """The folders down to path readable by the unprivileged user (temporary folders are 0700)."""
    while path not in ("/", ""):
        mode = os.stat(path).st_mode & 0o777
        os.chmod(path, mode | 0o755)
        if path.rstrip("/") == tempfile.gettempdir():
            break
        path = os.path.dirname(path.rstrip("/"))


def nobody_home(folder):
    home = os.path.join(folder, "home")
    os.mkdir(home, 0o700)
    os.chown(home, NOBODY, NOBODY)
    return home


def running(pid):
    """Whether pid is a live process (not gone, not a zombie waiting for its parent)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def start_time(pid):
    """When pid started, in clock ticks since boot: with the pid, it names one process."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def kill_if_same(processes):
    """SIGKILL to each (pid, start time) still running as that very process."""
    for pid, started in processes:
        if started is not None and start_time(pid) == started:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


def process_group(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[2])
    except (OSError, IndexError, ValueError):
        return None


def processes_of(program):
    """The pids of processes running this very file: ours and no one else's."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % name) == program:
                found.append(int(name))
        except OSError:
            pass
    return found


def process_environ(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return dict(kv.split(b"=", 1) for kv in f.read().split(b"\0") if b"=" in kv)
    except OSError:
        return {}


def process_args(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().split(b"\0")[:-1]
    except OSError:
        return []


def descendants(pid):
    """pid and every process below it, from /proc."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(name))
            except (OSError, ValueError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


class Daemon:
    """Debian's xscreensaver run as the unprivileged user, with a HOME of its own, on a display
    of this test; the program copied where that user can run it."""

    def __init__(self, display, prefix):
        self.display = display
        self.folder = temp_dir(prefix)
        self.program = private_copy_of_program(os.path.join(self.folder))
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home, 0o700)
        os.chown(self.home, NOBODY, NOBODY)
        self.log = os.path.join(self.folder, "xscreensaver.log")
        self.process = None
        self.others = []

    def write_settings(self, text):
        path = os.path.join(self.home, ".xscreensaver")
        with open(path, "wb") as f:
            f.write(text)
        os.chown(path, NOBODY, NOBODY)

    def read_settings(self):
        with open(os.path.join(self.home, ".xscreensaver"), "rb") as f:
            return f.read()

    def run_as_user(self, argv, timeout=20):
        return subprocess.run(as_nobody(argv, self.home, self.display), capture_output=True, timeout=timeout)

    def start(self):
        log = open(self.log, "wb")
        # Verbose: the log says when the daemon's graphics helper kills a hack.
        self.process = subprocess.Popen(as_nobody(["xscreensaver", "-no-splash", "-verbose"], self.home,
                                                  self.display),
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                        cwd=self.home)
        log.close()
        ready = wait_until(lambda: self.command("-version").returncode == 0, 15, 0.2)
        if not ready:
            raise RuntimeError("the daemon did not answer: " + self.read_log())

    def start_beside(self, argv):
        """Another program of the user's (the settings program) beside the daemon."""
        p = subprocess.Popen(as_nobody(argv, self.home, self.display), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True, cwd=self.home)
        self.others.append(p)
        return p

    def command(self, *args):
        return self.run_as_user(["xscreensaver-command"] + list(args))

    def killed(self, pid):
        """Whether the log says the daemon has sent pid its signal."""
        return re.search(r"killing pid %d \(" % pid, self.read_log()) is not None

    def read_log(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        for p in self.others:
            stop(p)
        if self.process is not None and self.process.poll() is None:
            self.command("-exit")
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                pass
        stop(self.process)
        for pid in processes_of(self.program):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)


class MateSaver:
    """Debian's mate-screensaver (--no-daemon) run as the unprivileged user with a HOME, a session
    bus (dbus-run-session) and MATE's settings (gsettings, in that HOME's dconf) of its own. Its
    themes come first from data_dir. It runs only programs in its known hack folders, so the
    session sees hack_dir at /usr/libexec/xscreensaver, in a mount namespace of its own."""

    HACKS = "/usr/libexec/xscreensaver"

    def __init__(self, display, prefix, data_dir, hack_dir, settings):
        self.display = display
        self.folder = temp_dir(prefix)
        open_to_everyone(self.folder)
        self.home = nobody_home(self.folder)
        self.bus_file = os.path.join(self.home, "bus")
        self.data_dir = data_dir
        self.hack_dir = hack_dir
        self.log = os.path.join(self.folder, "mate-screensaver.log")
        script = ['printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$HOME/bus.new" && mv "$HOME/bus.new" "$HOME/bus"']
        for key, value in settings:
            script.append("gsettings set org.mate.screensaver %s %s" % (key, shell_quote(value)))
        script.append("exec mate-screensaver --no-daemon --debug")
        self.script = os.path.join(self.folder, "session.sh")
        with open(self.script, "w") as f:
            f.write("\n".join(script) + "\n")
        os.chmod(self.script, 0o644)
        self.process = None
        self.bus = None

    def environment(self):
        return ["XDG_DATA_DIRS=%s:/usr/share" % self.data_dir] + (
            ["DBUS_SESSION_BUS_ADDRESS=" + self.bus] if self.bus else [])

    def start(self):
        session = as_nobody(["dbus-run-session", "--", "sh", self.script], self.home, self.display,
                            self.environment())
        argv = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                'mount --bind "$0" "$1" && shift && exec "$@"', self.hack_dir, self.HACKS] + session
        log = open(self.log, "wb")
        self.process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                        cwd=self.home)
        log.close()
        if not wait_until(lambda: os.path.exists(self.bus_file), 30, 0.1):
            raise RuntimeError("no session bus: " + self.read_log())
        with open(self.bus_file) as f:
            self.bus = f.read().strip()
        if not wait_until(lambda: self.command("--query").returncode == 0, 30, 0.2):
            raise RuntimeError("mate-screensaver did not answer: " + self.read_log())

    def command(self, *args):
        return subprocess.run(as_nobody(["mate-screensaver-command"] + list(args), self.home, self.display,
                                        self.environment()), capture_output=True, timeout=30)

    def programs(self, path):
        """The pids below the session running path (as the session sees it), oldest first."""
        return sorted(p for p in descendants(self.process.pid)
                      if p != self.process.pid and process_args(p)[:1] == [path.encode()] and running(p))

    def read_log(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        if self.process is not None:
            left = [(p, start_time(p)) for p in descendants(self.process.pid)]
            stop(self.process)
            kill_if_same(left)
        shutil.rmtree(self.folder, ignore_errors=True)


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"
