"""What the Wayland tests share: a private headless sway (or weston) run as the unprivileged
user, the program and the tests' pointer client as processes, screenshots with grim as RGB
bytes, and polls with deadlines. Every test owns what it starts and ends only that, by process
id."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from rgb_shots import lit_pixels, pixel  # noqa: E402,F401
from test_processes import stop, wait_until  # noqa: E402,F401

PROGRAM = os.environ.get("PLOVATKY_WAYLAND", "")
TRACE = os.environ.get("PLOVATKY_TRACE", "")
POINTER = os.environ.get("PLOVATKY_VIRTUAL_POINTER", "")
SHOTS = os.environ.get("PLOVATKY_SHOTS", "")
NOBODY = 65534

# Linux input codes
BTN_LEFT, BTN_RIGHT = 0x110, 0x111


def as_nobody(argv, env):
    return (["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "env", "-i"] +
            ["%s=%s" % kv for kv in env.items()] + argv)


class Compositor:
    """A compositor of the test's own on no display, in a private runtime folder."""

    socket = "wayland-1"

    def __init__(self, prefix):
        self.folder = tempfile.mkdtemp(prefix="plovatky-wayland-" + prefix + "-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, NOBODY, NOBODY)
        self.log = os.path.join(self.folder, "compositor.log")
        self.process = None

    def env(self, **more):
        env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "SWAYSOCK", "DISPLAY", "WAYLAND_SOCKET"):
            env.pop(key, None)
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["WAYLAND_DISPLAY"] = self.socket
        env.update(more)
        return env

    def start_process(self, argv, env):
        log = open(self.log, "wb")
        self.process = subprocess.Popen(as_nobody(argv, env), stdout=log, stderr=subprocess.STDOUT,
                                        start_new_session=True, cwd=self.folder)
        log.close()
        if not wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)) or
                          self.process.poll() is not None, 20):
            self.fail_start("the compositor did not start: ")
        if self.process.poll() is not None:
            self.fail_start("the compositor ended: ")

    def fail_start(self, what):
        """Ends what was started and raises: a test's set-up that fails leaves nothing behind."""
        log = self.read_log()
        self.close()
        raise RuntimeError(what + log)

    def read_log(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().decode(errors="replace")[-3000:]
        except OSError:
            return ""

    def shot(self, output):
        """(width, height, RGB bytes) of one output."""
        result = subprocess.run(["grim", "-t", "ppm", "-o", output, "-"], env=self.env(), capture_output=True,
                                timeout=30, check=True)
        return parse_ppm(result.stdout)

    def save_shot(self, output, name):
        """A PNG for people to look at, under the build's shots folder."""
        if not SHOTS:
            return None
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, name)
        subprocess.run(["grim", "-o", output, path], env=self.env(), timeout=30, check=True)
        return path

    def close(self):
        stop(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)


class Sway(Compositor):
    """Debian's sway on its headless backend with pixman; outputs made and placed with swaymsg.
    outputs: [(width, height, x, y)], the first is HEADLESS-1."""

    def __init__(self, prefix, outputs=((800, 600, 0, 0),), nested_in=None, extra_config=""):
        super().__init__(prefix)
        self.nested_in = nested_in
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n" + extra_config)
        os.chmod(config, 0o644)
        env = {"XDG_RUNTIME_DIR": self.runtime, "HOME": self.folder, "PATH": "/usr/bin:/bin",
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        if nested_in is None:
            env["WLR_BACKENDS"] = "headless"
        else:
            # A sway inside another: each of its outputs is a window of the outer one.
            env.update({"WLR_BACKENDS": "wayland", "WLR_WL_OUTPUTS": "1", "WAYLAND_DISPLAY": os.path.join(
                nested_in.runtime, nested_in.socket)})
        self.start_process(["sway", "-c", config], env)
        if not wait_until(lambda: self.ipc_socket(), 20):
            self.fail_start("sway has no IPC socket: ")
        self.names = []
        for i, (w, h, x, y) in enumerate(outputs):
            if i > 0:
                self.create_output()
            self.names.append(self.output_names()[-1])
            self.place(self.names[-1], w, h, x, y)

    def ipc_socket(self):
        for name in os.listdir(self.runtime):
            if name.startswith("sway-ipc.") and name.endswith(".sock"):
                return os.path.join(self.runtime, name)
        return None

    def msg(self, *args, check=True, query=None):
        # "--" first: a command's negative numbers are no options of swaymsg.
        head = ["swaymsg", "-r", "-t", query] if query else ["swaymsg", "--"]
        result = subprocess.run(head + list(args), env=self.env(SWAYSOCK=self.ipc_socket()),
                                capture_output=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("swaymsg %s: %s %s" % (args, result.stdout, result.stderr))
        return result.stdout

    def outputs(self):
        return json.loads(self.msg(query="get_outputs"))

    def output_names(self):
        return [o["name"] for o in self.outputs()]

    def create_output(self):
        before = set(self.output_names())
        self.msg("create_output")
        wait_until(lambda: set(self.output_names()) - before, 10)
        return sorted(set(self.output_names()) - before)[0]

    def place(self, name, width, height, x, y, scale=None):
        args = ["output", name, "mode", "%dx%d" % (width, height), "position", str(x), str(y)]
        if scale is not None:
            args += ["scale", str(scale)]
        self.msg(*args)


class Weston(Compositor):
    """Debian's weston on its headless backend: no layer shell, so the program's toplevels."""

    def __init__(self, prefix, width=800, height=600):
        super().__init__(prefix)
        env = {"XDG_RUNTIME_DIR": self.runtime, "HOME": self.folder, "PATH": "/usr/bin:/bin"}
        self.start_process(["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                            "--width=%d" % width, "--height=%d" % height, "--idle-time=0", "--no-config"], env)
        self.names = ["headless"]


def parse_ppm(data):
    """(width, height, RGB bytes) of a binary PPM."""
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            i = data.index(b"\n", i) + 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    i += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[i:i + width * height * 3]


class Program:
    """plovatky-wayland on a compositor of the test's, its output read as it comes."""

    def __init__(self, compositor, args=(), env=None):
        self.process = subprocess.Popen([PROGRAM] + [str(a) for a in args], env=env or compositor.env(),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        # stderr is read as it comes: the tests wait for the lines of -v.
        self.err_lines = []
        self.reader = threading.Thread(target=self.read_stderr, daemon=True)
        self.reader.start()

    def read_stderr(self):
        for line in self.process.stderr:
            self.err_lines.append(line.decode(errors="replace"))

    def said(self, text, seconds=30):
        """Waits until a line of stderr holds text (or the program ended); whether one does."""
        found = lambda: any(text in line for line in self.err_lines)
        return wait_until(lambda: found() or not self.running(), seconds) and found()

    def running(self):
        return self.process.poll() is None

    def wait(self, seconds):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def stdout_line(self, seconds=30):
        """The next line of stdout, within the deadline; None at its end."""
        import select
        ready, _, _ = select.select([self.process.stdout], [], [], seconds)
        if not ready:
            return None
        return self.process.stdout.readline() or None

    def stderr_text(self):
        """Everything the program wrote on stderr, once it has ended ("" while it runs)."""
        if self.process.poll() is None:
            return ""
        self.reader.join(10)
        return "".join(self.err_lines)

    def close(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.wait(5)
        self.stderr_text()
        stop(self.process)


class Pointer:
    """The tests' virtual pointer on the compositor's seat."""

    def __init__(self, compositor):
        self.process = subprocess.Popen([POINTER], env=compositor.env(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        if self.process.stdout.readline().strip() != b"ready":
            raise RuntimeError("the pointer client did not start: " + self.process.stderr.read().decode())

    def send(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != b"ok":
            raise RuntimeError("the pointer client answered %r to %s" % (answer, line))

    def move(self, dx, dy):
        self.send("move %s %s" % (dx, dy))

    def click(self, button, release_only=False):
        if not release_only:
            self.send("press %d" % button)
        self.send("release %d" % button)

    def close(self):
        stop(self.process)


def key(compositor, name):
    """A key pressed and let go by wtype's virtual keyboard."""
    subprocess.run(["wtype", "-k", name], env=compositor.env(), timeout=20, check=True, capture_output=True)


class KeyboardHolder:
    """A keyboard on the seat for the whole test: a wtype that waits an hour before its one key.
    A program that binds the seat's keyboard only once wtype's own appears would miss that
    wtype's keys; with this one present from before the program starts, every later wtype's
    keys reach it."""

    def __init__(self, compositor):
        self.process = subprocess.Popen(["wtype", "-s", "3600000", "-k", "F24"], env=compositor.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)

    def close(self):
        stop(self.process, signal.SIGKILL)


def trace(*args):
    result = subprocess.run([TRACE] + [str(a) for a in args], capture_output=True, timeout=120, check=True)
    return result.stdout


def world_line(*args):
    """The trace tool's last line for these arguments, as JSON."""
    return json.loads(trace(*args, "--quiet").splitlines()[-1])


def rgb_of(colour):
    return colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF


def physical(logical, scale):
    """A logical coordinate in an output's pixels at its scale, halves away from zero."""
    value = logical * scale
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


def slot_boxes(world, origin, diameter, scale=1.0):
    """Each drawn slot's (outline box with the rasteriser's slack, glint box, colour) in the
    frame of a view whose top-left is origin, at the output's scale: outlines as wide and the
    glint's art as large as the scale's nearest whole factor."""
    ox, oy = origin
    glint = diameter // 5
    factor = max(1, int(scale + 0.5))
    slack = 2 + factor
    found = []
    for left, top, right, bottom, *rest in world["bubbles"][:min(max(world["spawnedCount"], 0), 32)]:
        colour = rest[6]
        x0, x1 = physical(min(left, right) - ox, scale), physical(max(left, right) - ox, scale)
        y0, y1 = physical(min(top, bottom) - oy, scale), physical(max(top, bottom) - oy, scale)
        outline = (x0 - slack, y0 - slack, x1 + slack + 1, y1 + slack + 1)
        gx, gy = physical(left + glint - ox, scale), physical(top + glint - oy, scale)
        stamp = (gx, gy, gx + 13 * factor, gy + 12 * factor)
        found.append((outline, stamp, colour))
    return found


def inside(point, box):
    x, y = point
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def picture_faults(shot, world, origin=(0, 0), diameter=50, scale=1.0):
    """What is wrong with a shot of a view of world: lit pixels outside every bubble (a trail, a
    stray text), or a bubble wholly on the shot with no pixel of its colour. Empty when right."""
    width, height, _ = shot
    boxes = slot_boxes(world, origin, diameter, scale)
    faults = []
    strays = [p for p in lit_pixels(shot) if not any(inside(p, o) or inside(p, g) for o, g, _ in boxes)]
    if strays:
        faults.append("%d lit pixels outside every bubble, first %s" % (len(strays), strays[:5]))
    for k, (outline, _, colour) in enumerate(boxes):
        if outline[0] < 0 or outline[1] < 0 or outline[2] > width or outline[3] > height:
            continue
        want = rgb_of(colour)
        if not any(pixel(shot, x, y) == want for x, y in lit_pixels(shot, outline)):
            faults.append("slot %d: no pixel of its colour %s in %s" % (k, want, outline))
    return faults
