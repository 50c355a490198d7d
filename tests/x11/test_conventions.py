"""XScreenSaver's conventions for every hack: the framework's options (-install, -noinstall,
-visual ID, -mono, -fps, -no-fps, with one dash or two) accepted, alone and together, and the
run draws; the frame rate follows the last of -fps and -no-fps; any other option is one line
and exit 1. The window chosen as the framework chooses it: -window-id first, then, under
-root, XSCREENSAVER_WINDOW or the root; without either, a window of its own. A run ended by
SIGTERM, SIGINT or SIGHUP ends by that signal, as the parent's waitpid sees it."""
import os
import select
import signal
import subprocess
import sys
import time
import unittest

import x11_harness as h

WIDTH, HEIGHT = 640, 480
# Where -fps draws the frame rate: the bottom-left corner, far from where the bubbles enter.
FPS_BOX = (0, HEIGHT - 24, 160, HEIGHT)
# A bubble moves at most 2 pixels a tick along each axis and enters with x + y under 120: one
# lit pixel beyond this sum means at least 45 ticks (over two seconds) have been drawn, twice
# the period after which -fps shows its first rate.
TRAVELLED = 300

# name, arguments, whether the frame rate shows
OPTION_CASES = [
    ("-install", ["-install"], False),
    ("-noinstall", ["-noinstall"], False),
    ("-visual with an id", ["-visual", "0x21"], False),
    ("-visual with a class", ["-visual", "default"], False),
    ("-mono", ["-mono"], False),
    ("-fps", ["-fps"], True),
    ("-no-fps", ["-no-fps"], False),
    ("-fps then -no-fps", ["-fps", "-no-fps"], False),
    ("-no-fps then -fps", ["-no-fps", "-fps"], True),
    ("two dashes", ["--install", "--noinstall", "--visual", "best", "--mono", "--fps"], True),
    ("all together", ["-install", "-visual", "0x21", "-noinstall", "-mono", "-fps", "-no-fps"], False),
    ("among the settings", ["-count", "5", "-mono", "--visual", "default", "-diameter", "30", "-no-fps",
                            "--fps", "-install"], True),
]

# name, arguments, the fault's line
UNKNOWN_CASES = [
    ("a name near -install", ["-installed"], b"plovatky: unknown option '-installed'"),
    ("-nofps, not the framework's spelling", ["-nofps"], b"plovatky: unknown option '-nofps'"),
    ("two dashes", ["--monochrome"], b"plovatky: unknown option '--monochrome'"),
    ("-visual with no value", ["-fps", "-visual"], b"plovatky: -visual needs a value"),
    ("one unknown among known ones", ["-install", "-mono", "-fast", "-fps"], b"plovatky: unknown option '-fast'"),
]

# name, arguments ("H" for the given window's id), XSCREENSAVER_WINDOW ("W" for the other
# window, "W decimal" for it in decimal, None for unset), where it draws
WINDOW_CASES = [
    ("-window-id alone", ["-window-id", "H"], None, "H"),
    ("-window-id over XSCREENSAVER_WINDOW", ["-window-id", "H"], "W", "H"),
    ("-root -window-id and XSCREENSAVER_WINDOW", ["-root", "-window-id", "H"], "W", "H"),
    ("-root with XSCREENSAVER_WINDOW", ["-root"], "W", "W"),
    ("--root with XSCREENSAVER_WINDOW in decimal", ["--root"], "W decimal", "W"),
    ("-root alone", ["-root"], None, "root"),
    ("XSCREENSAVER_WINDOW without -root", ["-geometry", "200x150+420+0"], "W", "own"),
]

STOP_LIMIT_MS = 1000  # the program ends within a few; the rest is the machine's scheduling


class Helper:
    """A window made by the test (the window-test helper), at a place of its own."""

    def __init__(self, env, width, height, x, y):
        self.process = h.start([h.TEST_WINDOW, str(width), str(height), str(x), str(y), "plain"], env,
                               stdin=subprocess.PIPE)
        self.id = self.process.stdout.readline().decode().strip()

    def close(self):
        h.stop(self.process)


def lit(env, window, box=None):
    return h.lit_pixels(h.screenshot(env, window), box)


class FrameworkOptions(unittest.TestCase):
    def test_each_runs_and_draws(self):
        runs = []
        try:
            for name, args, _ in OPTION_CASES:
                server = h.XServer("%dx%d" % (WIDTH, HEIGHT))
                runs.append((server, h.start([h.PROGRAM, "-root"] + args, server.env())))
            for (name, args, fps), (server, saver) in zip(OPTION_CASES, runs):
                with self.subTest(case=name):
                    env = server.env()
                    travelled = h.wait_until(lambda: saver.poll() is not None or [
                        p for p in lit(env, "root") if p[0] + p[1] > TRAVELLED], 60)
                    self.assertIsNone(saver.poll(), saver.stderr.readline() if saver.poll() is not None else "")
                    self.assertTrue(travelled, "no bubbles drawn")
                    self.assertEqual(bool(lit(env, "root", FPS_BOX)), fps, "the frame rate shown" if fps else
                                     "a frame rate without -fps last")
                    if name == "two dashes":
                        h.save_shot(env, "conventions-fps.png")
        finally:
            for server, saver in runs:
                h.stop(saver)
                server.close()

    def test_anything_else_is_one_line_and_exit_1(self):
        server = h.XServer("%dx%d" % (WIDTH, HEIGHT))
        try:
            for name, args, line in UNKNOWN_CASES:
                with self.subTest(case=name):
                    result = h.run([h.PROGRAM, "-root"] + args, server.env(), timeout=20)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")
                    lines = result.stderr.split(b"\n")
                    self.assertEqual(lines[0], line)
                    self.assertEqual(result.stderr.count(b"plovatky: "), 1, "one line of fault")
                    self.assertTrue(lines[1].startswith(b"usage: plovatky"), lines[:2])
        finally:
            server.close()

    def test_help_names_each(self):
        result = h.run([h.PROGRAM, "--help"], os.environ, timeout=20)
        self.assertEqual(result.returncode, 0)
        for option in [b"-install", b"-noinstall", b"-visual ID", b"-mono", b"-fps", b"-no-fps"]:
            with self.subTest(option=option):
                self.assertIn(b"\n  " + option + b" ", result.stdout)


class WindowChoice(unittest.TestCase):
    def test_the_framework_order(self):
        for name, args, xss_window, where in WINDOW_CASES:
            with self.subTest(case=name):
                self.run_case(args, xss_window, where)

    def run_case(self, args, xss_window, where):
        server = h.XServer("1024x768")
        env = server.env()
        # Both windows away from the root's top-left corner, where a run on the root enters.
        given, other = Helper(env, 300, 200, 0, 400), Helper(env, 300, 200, 400, 400)
        saver = None
        try:
            argv = [given.id if a == "H" else a for a in args]
            if xss_window is not None:
                env = server.env(XSCREENSAVER_WINDOW=str(int(other.id, 16)) if xss_window == "W decimal" else other.id)
            saver = h.start([h.PROGRAM] + argv, env)
            places = {"H": given.id, "W": other.id, "root": "root"}
            if where == "own":
                found = h.wait_until(lambda: subprocess.run(["xdotool", "search", "--name", "^Plovatky$"], env=env,
                                                            capture_output=True).stdout.split(), 20)
                self.assertEqual(len(found), 1, "one window of its own")
                places["own"] = found[0].decode()
            target = places[where]
            box = (0, 0, 80, 80)
            drawn = h.wait_until(lambda: lit(env, target, box), 20)
            self.assertTrue(drawn, "nothing drawn into %s: %s" % (where, saver.stderr.read() if saver.poll()
                                                                   is not None else "still running"))
            for other_place, window in places.items():
                if other_place != where:
                    self.assertEqual(lit(env, window, box), [], "drawn into %s too" % other_place)
        finally:
            h.stop(saver)
            given.close()
            other.close()
            server.close()


def in_call(pid, number, first=None):
    """Whether the process sits in system call number (x86-64 numbering) with that first argument."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    return bool(fields) and fields[0] == str(number) and (first is None or int(fields[1], 16) == first)


WRITE, POLL = 1, 7


class EndedBySignal(unittest.TestCase):
    """What the parent's waitpid sees for each stop signal: the signal itself (no core), whether
    the run ended at the loop's next safe point or, held up in a write that blocks, through the
    grace timer."""

    def start_between_ticks(self, env):
        saver = h.start([h.PROGRAM, "-root"], env, stdout=subprocess.DEVNULL)
        ready = h.wait_until(lambda: lit(env, "root", (0, 0, 80, 80)), 20) and h.wait_until(
            lambda: in_call(saver.pid, POLL), 20)
        return saver, ready

    def start_held_in_a_write(self, env):
        # Nobody reads the trace: the program sits in a write to its standard output.
        saver = h.start([h.PROGRAM, "-root", "-seed", "1", "-trace-ticks", "1000000000"], env,
                        stdout=subprocess.PIPE)
        return saver, h.wait_until(lambda: in_call(saver.pid, WRITE, first=1), 30)

    def test_each_signal_in_each_state(self):
        seen = []
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for state in (self.start_between_ticks, self.start_held_in_a_write):
                with self.subTest(signal=sig.name, state=state.__name__):
                    server = h.XServer("%dx%d" % (WIDTH, HEIGHT))
                    saver = None
                    try:
                        saver, ready = state(server.env())
                        self.assertTrue(ready, "the program never got into that state")
                        status, took = self.signal_and_wait(saver, sig)
                        seen.append("%s %s: %s in %.1f ms" % (sig.name, state.__name__[6:], describe(status), took))
                        self.assertLess(took, STOP_LIMIT_MS)
                        self.assertTrue(os.WIFSIGNALED(status), describe(status))
                        self.assertEqual(os.WTERMSIG(status), sig, describe(status))
                        self.assertFalse(os.WCOREDUMP(status))
                        self.assertEqual(saver.stderr.read(), b"")
                    finally:
                        h.stop(saver)
                        server.close()
        sys.stderr.write("waitpid after each stop signal:\n  %s\n" % "\n  ".join(seen))

    def signal_and_wait(self, saver, sig):
        """Sends the signal; the raw wait status and the milliseconds to the exit."""
        exited = os.pidfd_open(saver.pid)
        try:
            sent = time.monotonic()
            saver.send_signal(sig)
            ready, _, _ = select.select([exited], [], [], 5)
            took = (time.monotonic() - sent) * 1000
        finally:
            os.close(exited)
        self.assertTrue(ready, "still running 5 s after " + sig.name)
        _, status = os.waitpid(saver.pid, 0)
        saver.returncode = os.waitstatus_to_exitcode(status)
        return status, took


def describe(status):
    if os.WIFSIGNALED(status):
        return "ended by %s%s" % (signal.Signals(os.WTERMSIG(status)).name,
                                  " (core)" if os.WCOREDUMP(status) else "")
    return "exited %d" % os.WEXITSTATUS(status)


if __name__ == "__main__":
    unittest.main()
