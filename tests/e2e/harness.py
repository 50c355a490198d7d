"""Runs the saver and the helper programs under Wine and drives the X screen as a user would.

Every wait is a poll with a deadline; every process started here is ended here, by its own
pid or by a message to its own window, never by name. What is counted (crash handlers) is
counted only among the processes of this test's own prefix: other Wine programs may run on
the same machine.
"""
import os
import subprocess
import tempfile
import time
import unittest

from private_wine import WINE_VARIABLES, prefix_processes

SETTINGS_CAPTION = 'Nastavení spořiče "Plovatky"'
INFO_CAPTION = "Info        (Stiskněte ENTER pro ukončení)"
SAVER_CAPTION = "Froth-Flotter"
PREVIEW_CAPTION = "Spořič"
REGISTRY_BOX_CAPTION = "Registr"
MUTEX_NAME = "Brizel"

# Control numbers of the settings dialog.
OK_BUTTON, CANCEL_BUTTON = 1007, 1008
COUNT_FIELD, DIAMETER_FIELD, FLASH_FIELD = 1011, 1012, 1013
FIELDS = (COUNT_FIELD, DIAMETER_FIELD, FLASH_FIELD)

# Where the pointer stands when a saver starts: inside the area the info dialog will cover,
# so that keys meant for that dialog go to its X window.
START_POINTER = (500, 400)

WINE_CRASH_EXIT = 5



def utf16_hex(text):
    """A window text as the helpers take and print it: the hex of its UTF-16LE code units."""
    return text.encode("utf-16-le").hex()


def from_utf16_hex(hex_text):
    return bytes.fromhex(hex_text).decode("utf-16-le")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def poll(condition, timeout, interval=0.05):
    """Calls condition until it gives a true value or the deadline passes; returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def parse_fields(line):
    """'tag a=1 b=x' -> {'tag': 'tag', 'a': '1', 'b': 'x'}"""
    words = line.split()
    fields = {"tag": words[0] if words else ""}
    for word in words[1:]:
        if "=" in word:
            key, value = word.split("=", 1)
            fields[key] = value
    return fields


def window_info(line):
    info = parse_fields(line)
    if "rect" in info:
        info["rect"] = tuple(int(v) for v in info["rect"].split(","))
        info["client"] = tuple(int(v) for v in info["client"].split(","))
        info["style"] = int(info["style"], 16)
        info["exstyle"] = int(info["exstyle"], 16)
        info["visible"] = info["visible"] == "1"
        info["caption"] = from_utf16_hex(info.get("caption", ""))
        info["hwnd"] = int(info["hwnd"])
    return info


def preview_child(lines):
    """The preview's window as e2e-preview-host reports it: the fields of its "child" line
    (class, caption decoded, client, style, ...), or None when it reported no child."""
    line = next((l for l in lines if l.startswith("child ")), None)
    if line is None:
        return None
    fields = parse_fields(line)
    fields["caption"] = from_utf16_hex(fields.get("caption", ""))
    return fields


class WineProcess:
    """One Windows program started with wine; its output goes to a file, not a pipe, so that
    nothing waits on descendants that inherit the descriptors."""

    def __init__(self, argv, env, work):
        self.argv = argv
        self.out = tempfile.NamedTemporaryFile(dir=work, prefix="out-", delete=False)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(["wine"] + argv, stdin=subprocess.DEVNULL, stdout=self.out,
                                     stderr=subprocess.STDOUT, env=env)

    def alive(self):
        return self.proc.poll() is None

    def wait(self, timeout):
        """The exit code, or None when the process still runs at the deadline."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        with open(self.out.name, "rb") as f:
            return f.read().decode("cp1250", "replace")

    def lines(self):
        return self.output().splitlines()

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait(timeout=10)

    def close(self):
        self.kill()
        self.out.close()
        try:
            os.unlink(self.out.name)
        except OSError:
            pass


class Harness:
    def __init__(self, scr, helpers, work):
        self.scr = os.path.abspath(scr)
        self.helpers = os.path.abspath(helpers)
        self.work = os.path.abspath(work)
        os.makedirs(self.work, exist_ok=True)
        self.env = dict(os.environ)
        for name in ("WINEDEBUG", "WINEDLLOVERRIDES"):
            self.env.setdefault(name, WINE_VARIABLES[name])
        self.processes = []

    # --- processes ---------------------------------------------------------------------

    def start(self, argv, env=None):
        process = WineProcess(argv, env or self.env, self.work)
        self.processes.append(process)
        return process

    def start_saver(self, args=(), env=None):
        return self.start([self.scr] + list(args), env)

    def helper(self, name, *args, timeout=30, env=None):
        """Runs a helper to its end: (exit code, output lines)."""
        process = WineProcess([os.path.join(self.helpers, name + ".exe")] + [str(a) for a in args],
                              env or self.env, self.work)
        try:
            code = process.wait(timeout)
            if code is None:
                process.kill()
                raise AssertionError("helper %s %s did not end within %s s" % (name, args, timeout))
            return code, process.lines()
        finally:
            process.close()

    def start_helper(self, name, *args, env=None):
        return self.start([os.path.join(self.helpers, name + ".exe")] + [str(a) for a in args], env)

    def winedbg_count(self):
        """Crash handlers running in this test's prefix."""
        return sum(1 for _, cmdline in prefix_processes(self.env["WINEPREFIX"]) if "winedbg" in cmdline.lower())

    # --- windows -----------------------------------------------------------------------

    def find_window(self, cls=None, caption=None, timeout=8.0, visible=True, parent=None):
        args = []
        if cls:
            args += ["--class", cls]
        if caption is not None:
            args += ["--title-hex", utf16_hex(caption)]
        if parent:
            args += ["--parent", parent]
        if visible:
            args.append("--visible")
        args += ["--timeout", int(timeout * 1000)]
        code, lines = self.helper("e2e-find", *args, timeout=timeout + 20)
        for line in lines:
            if line.startswith("window "):
                return window_info(line)
        return None

    def wait_window_gone(self, cls=None, caption=None, timeout=8.0):
        args = ["--gone", "--timeout", int(timeout * 1000)]
        if cls:
            args += ["--class", cls]
        if caption is not None:
            args += ["--title-hex", utf16_hex(caption)]
        code, _ = self.helper("e2e-find", *args, timeout=timeout + 20)
        return code == 0

    def close_window(self, cls=None, caption=None):
        args = ["--timeout", "0", "--close"]
        if cls:
            args += ["--class", cls]
        if caption is not None:
            args += ["--title-hex", utf16_hex(caption)]
        self.helper("e2e-find", *args)

    def dialog(self, caption, *actions, timeout=5.0):
        """Works the dialog with the given caption; returns {control id: text} for 'get' actions
        and {('rect', id): (l, t, r, b)} for 'rect' actions."""
        code, lines = self.helper("e2e-dialog", "--title-hex", utf16_hex(caption), "--timeout",
                                  int(timeout * 1000), *actions, timeout=timeout + 20)
        if code != 0:
            raise AssertionError("e2e-dialog %s failed (%s): %s" % (actions, code, lines))
        result = {}
        for line in lines:
            words = line.split()
            if words[0] == "text":
                result[int(words[1])] = from_utf16_hex(words[2] if len(words) > 2 else "")
            elif words[0] == "rect":
                result[("rect", int(words[1]))] = tuple(int(v) for v in words[2].split(","))
        return result

    def mutex_free(self, timeout=5.0):
        code, lines = self.helper("e2e-mutex", "--gone", "--timeout", int(timeout * 1000), timeout=timeout + 20)
        return code == 0

    # --- registry ----------------------------------------------------------------------

    def reg(self, *commands, env=None):
        code, lines = self.helper("e2e-reg", *commands, env=env)
        if code != 0:
            raise AssertionError("e2e-reg %s failed: %s" % (commands, lines))
        return lines

    def reg_dump(self, env=None):
        """None when the key is missing, else {alias: (type, hex data)}."""
        lines = self.reg("dump", env=env)
        if lines and lines[0].startswith("nokey"):
            return None
        values = {}
        for line in lines:
            words = line.split()
            if words[0] == "value":
                values[words[1]] = (words[2], words[4] if len(words) > 4 else "")
        return values

    def reg_dwords(self, env=None):
        dump = self.reg_dump(env)
        if dump is None:
            return None
        result = {}
        for name, (kind, data) in dump.items():
            if kind == "REG_DWORD" and len(data) == 8:
                result[name] = int.from_bytes(bytes.fromhex(data), "little", signed=True)
            else:
                result[name] = (kind, data)
        return result

    # --- pointer and keys --------------------------------------------------------------

    def xdotool(self, *args):
        """xdotool on the display of this harness's environment (a box's own screen)."""
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=20, env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def pointer_to(self, x, y):
        """Moves the X pointer and tells Wine, so that a new process reads this position."""
        self.xdotool("mousemove", x, y)
        self.helper("e2e-cursor", x, y)

    def pointer_over_dialog(self, x, y):
        """Puts the pointer over a dialog so that keys reach it: a key sent right after the
        pointer has entered a window can be lost, so it moves once more and waits."""
        self.xdotool("mousemove", x, y, "sleep", "0.25", "mousemove", x + 1, y, "sleep", "0.25")

    def screen_size(self):
        out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                             timeout=20, env=self.env).stdout.split()
        return int(out[0]), int(out[1])

    # --- clean-up ----------------------------------------------------------------------

    def end_leftovers(self):
        """Ends every process this harness started that still runs, politely first."""
        alive = [p for p in self.processes if p.alive()]
        if alive:
            self.close_window(cls="ScreenSaver")
            self.helper("e2e-dialog", "--title-hex", utf16_hex(SETTINGS_CAPTION), "--timeout", "0", "sysclose")
            for process in alive:
                if process.wait(6) is None:
                    process.kill()
        for process in self.processes:
            process.close()
        self.processes = []


class E2eCase(unittest.TestCase):
    """Base of every end-to-end case: a clean registry key, no copy running, the pointer home."""

    harness = None  # set by run_e2e.py
    # True for a class that starts a box of its own in setUpClass and uses nothing of the one
    # run_e2e.py runs in: its cases then run without that one (see --own-box).
    own_box = False

    def setUp(self):
        self.h = self.harness
        self.crashes_before = self.h.winedbg_count()
        self.fresh()

    def fresh(self):
        """The state every case starts from; table rows call it too, so that a failed row
        leaves nothing behind for the next."""
        self.h.end_leftovers()
        self.assertTrue(self.h.mutex_free(8), "a copy of the saver is still running from an earlier case")
        # Unlocking first also frees a key that an interrupted run left unwritable.
        self.h.reg("unlock", "delete")
        self.h.pointer_to(*START_POINTER)

    def tearDown(self):
        self.h.end_leftovers()
        self.h.reg("unlock", "delete")
        self.assertEqual(self.h.winedbg_count(), self.crashes_before, "a crash handler was started")

    # --- common steps ------------------------------------------------------------------

    def start_fullscreen(self, args=("/s",)):
        saver = self.h.start_saver(args)
        window = self.h.find_window(cls="ScreenSaver", timeout=10)
        self.assertIsNotNone(window, "no full-screen window appeared for %r" % (args,))
        return saver, window

    def assert_runs_on(self, process, seconds=1.0, what=""):
        """The process must still run after the given time (it has nothing to end on)."""
        code = process.wait(seconds)
        self.assertIsNone(code, "the saver ended with %s %s" % (code, what))

    def assert_exit(self, process, expected, timeout=8.0, what=""):
        code = process.wait(timeout)
        self.assertIsNotNone(code, "the saver did not end within %s s %s" % (timeout, what))
        self.assertNotEqual(code, WINE_CRASH_EXIT, "the saver crashed %s" % what)
        self.assertEqual(code, expected, "exit code %s" % what)

    def walk_pointer(self, saver, start, moves, ends, what):
        """Moves the pointer to start plus each offset in turn: the saver runs on through all
        but the last; after the last it ends with 1 when ends says so, else it still runs."""
        x0, y0 = start
        for dx, dy in moves:
            self.h.xdotool("mousemove", x0 + dx, y0 + dy)
            if (dx, dy) != moves[-1]:
                self.assert_runs_on(saver, 0.3, "at %+d,%+d" % (dx, dy))
        if ends:
            self.assert_exit(saver, 1, what="after %s" % what)
        else:
            self.assert_runs_on(saver, 1.0, "after %s" % what)

    def check_key_cases(self, cases):
        """Key sequences, each sent to a saver of its own. cases: (name, pointer, keys, ends): the
        pointer where the saver starts (None: where fresh() puts it), the (xdotool action, key)
        steps; after them the saver has ended with 1 when ends says so, else it runs on, and
        ends at the release of a key still held or at Escape."""
        for name, pointer, keys, ends in cases:
            with self.subTest(name):
                self.fresh()
                if pointer is not None:
                    self.h.pointer_to(*pointer)
                saver, _ = self.start_fullscreen()
                self.assert_runs_on(saver, 0.5, "before any key")
                for action, key in keys:
                    self.h.xdotool(action, key)
                if ends:
                    self.assert_exit(saver, 1, what="after %s" % name)
                else:
                    self.assert_runs_on(saver, 1.0, "after %s" % name)
                    action, key = keys[-1]
                    if action == "keydown":
                        self.h.xdotool("keyup", key)
                        self.assert_exit(saver, 1, what="after the held key was released")
                    else:
                        self.stop_with_escape(saver, "after %s" % name)
                self.h.end_leftovers()

    def lock(self):
        """Stores values, then makes the key refuse writing, so that the saver's read-and-write open
        fails; gives the values as they lie."""
        lines = self.h.reg("dword", "count", 5, "dword", "diameter", 20, "dword", "flash", 0, "lock")
        self.assertIn("probe 5", lines, "the key could not be made unavailable: %s" % lines)
        return self.h.reg_dump()

    def registry_boxes(self, program, close_dialog_with=None, timeout=60):
        """Answers the program's "Registr" boxes until it ends, or until the deadline (a dialog
        that never shows under its caption is left open); returns their texts in order."""
        texts, cancelled = [], False
        deadline = time.monotonic() + timeout
        deadline_ok = poll(lambda: not program.alive() or self.h.find_window(caption=REGISTRY_BOX_CAPTION,
                                                                               timeout=0.3), 10)
        while program.alive() and deadline_ok and time.monotonic() < deadline:
            box = self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=1.0)
            if box is not None:
                # The box's text is its static control, number 0xFFFF.
                texts.append(self.h.dialog(REGISTRY_BOX_CAPTION, "get", 0xFFFF).get(0xFFFF, ""))
                self.h.dialog(REGISTRY_BOX_CAPTION, "click", 1)
                # The next box may follow at once, under the same caption.
                self.assertTrue(poll(lambda: (lambda w: w is None or w["hwnd"] != box["hwnd"])(
                    self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=0)), 5), "the box stays")
            elif close_dialog_with and not cancelled and self.h.find_window(caption=SETTINGS_CAPTION, timeout=0):
                self.h.dialog(SETTINGS_CAPTION, "click", close_dialog_with)
                cancelled = True
            elif program.wait(0.5) is not None:
                break
            if len(texts) > 30:
                break
        return texts

    def stop_with_escape(self, process, what=""):
        self.h.xdotool("key", "Escape")
        self.assert_exit(process, 1, what=what)
