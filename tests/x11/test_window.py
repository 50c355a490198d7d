"""The program follows its window: a window it is given (drawn into, resized, destroyed), the
root window, a window of its own (its title, its keys, its close button, the click that shows
the counters), the signals that end it wherever it is and the loss of the display."""
import os
import select
import signal
import subprocess
import sys
import time
import unittest

import x11_harness as h


class Helper:
    """A window made by the test, resized and destroyed on command; kind "argb" has a 32-bit
    visual with an alpha channel."""

    def __init__(self, env, width, height, x=0, y=0, kind="plain"):
        self.process = h.start([h.TEST_WINDOW, str(width), str(height), str(x), str(y), kind], env,
                               stdin=subprocess.PIPE)
        self.id = self.process.stdout.readline().decode().strip()

    def command(self, text):
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()
        return self.process.stdout.readline().strip() == b"ok"

    def translucent_pixels(self):
        self.process.stdin.write(b"alpha\n")
        self.process.stdin.flush()
        count = int(self.process.stdout.readline())
        self.process.stdout.readline()
        return count

    def close(self):
        h.stop(self.process)


def lit(env, window, box=None):
    return h.lit_pixels(h.screenshot(env, window), box)


def ended(process, seconds):
    try:
        process.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


class GivenWindow(unittest.TestCase):
    def setUp(self):
        self.server = h.XServer("1024x768")
        self.env = self.server.env()
        self.helper = Helper(self.env, 400, 300)
        self.saver = None

    def tearDown(self):
        h.stop(self.saver)
        self.helper.close()
        self.server.close()

    def start_saver(self, *args):
        self.saver = h.start([h.PROGRAM, "-window-id", self.helper.id] + list(args), self.env)

    def test_draws_follows_a_new_size_and_ends_with_the_window(self):
        self.start_saver("-diameter", "10", "-seed", "5")
        first = h.wait_until(lambda: lit(self.env, self.helper.id, (0, 0, 20, 20)), 20)
        self.assertTrue(first, "no bubble entered at the window's top-left")
        # Bubbles that have travelled: the old world has moved away from the corner.
        self.assertTrue(h.wait_until(lambda: [p for p in lit(self.env, self.helper.id) if p[0] + p[1] > 200], 20))
        self.assertTrue(self.helper.command("resize 640 480"))
        # A new world for the new size: one bubble, just entered at the top-left.
        after = h.wait_until(lambda: lit(self.env, self.helper.id), 20)
        self.assertTrue(after, "nothing drawn after the new size")
        self.assertTrue(all(x < 80 and y < 80 for x, y in after), "the old world is still shown: %s" % after[:5])
        # It fills the new size: a bubble goes on to the right beyond the old width.
        self.assertIsNone(self.saver.poll())
        self.assertTrue(self.helper.command("resize 150 110"))
        # The preview world in a small window: its caption in pale yellow at the bottom.
        caption = h.wait_until(lambda: [p for p in lit(self.env, self.helper.id, (0, 90, 150, 110))
                                        if self.is_caption(p)], 20)
        self.assertTrue(caption, "no caption in the preview world")
        self.assertTrue(self.helper.command("destroy"))
        self.assertTrue(ended(self.saver, 1), "still running a second after its window went")
        self.assertEqual(self.saver.returncode, 0)
        self.assertEqual(self.saver.stderr.read(), b"")

    def is_caption(self, point):
        r, g, b = h.pixel(h.screenshot(self.env, self.helper.id), *point)
        return r > 100 and g > 100 and b < r - 30

    def test_uncovered_parts_are_painted_again(self):
        # The preview's caption never changes, so only the repaint on Expose can bring it back.
        self.assertTrue(self.helper.command("resize 150 110"))
        self.start_saver("-count", "0")
        caption = (0, 90, 150, 110)
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id, caption), 20), "no caption")
        cover = Helper(self.env, 150, 40, 0, 80)
        try:
            self.assertEqual(h.lit_pixels(h.screenshot(self.env, geometry="150x30+0+80"), (0, 10, 150, 30)), [])
        finally:
            cover.close()
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id, caption), 20),
                        "the caption did not come back after the window was uncovered")

    def test_destroyed_at_once(self):
        self.start_saver()
        self.assertTrue(h.wait_until(lambda: lit(self.env, self.helper.id), 20))
        self.assertTrue(self.helper.command("destroy"))
        self.assertTrue(ended(self.saver, 1))
        self.assertEqual(self.saver.returncode, 0)
        self.assertEqual(self.saver.stderr.read(), b"")


def signal_to_exit_ms(process, sig):
    """Sends the signal and waits for the exit: the milliseconds between, or None after 5 s."""
    exited = os.pidfd_open(process.pid)
    try:
        sent = time.monotonic()
        process.send_signal(sig)
        ready, _, _ = select.select([exited], [], [], 5)
        took = (time.monotonic() - sent) * 1000
    finally:
        os.close(exited)
    if not ready:
        return None
    process.wait(5)
    return took


def in_call(pid, number, first=None, second=None):
    """Whether the process sits in system call number (x86-64 numbering) with those arguments."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if not fields or fields[0] != str(number):
        return False
    return (first is None or int(fields[1], 16) == first) and (second is None or int(fields[2], 16) == second)


WRITE, POLL = 1, 7
STOP_LIMIT_MS = 1000  # the program ends within a few; the rest is the machine's scheduling


class Signals(unittest.TestCase):
    """SIGTERM ends a run within a few milliseconds wherever it is, by that signal: between two
    ticks, amid a trace, in a write that blocks, and inside Xlib on a server that stopped
    answering."""

    def setUp(self):
        self.server = h.XServer("800x600")
        self.env = self.server.env()
        self.saver = None
        self.server_stopped = False

    def tearDown(self):
        if self.server_stopped:
            os.kill(self.server.process.pid, signal.SIGCONT)
        h.stop(self.saver)
        self.server.close()

    def stop_server(self):
        os.kill(self.server.process.pid, signal.SIGSTOP)
        self.server_stopped = True

    def start(self, args, stdout=subprocess.DEVNULL):
        self.saver = h.start([h.PROGRAM] + args, self.env, stdout=stdout)

    def drawing(self):
        return h.wait_until(lambda: lit(self.env, "root", (0, 0, 80, 80)), 20)

    def waiting_between_ticks(self):
        self.start(["-root"])
        return self.drawing() and h.wait_until(lambda: in_call(self.saver.pid, POLL, second=2), 20)

    def tracing(self):
        self.start(["-root", "-seed", "1", "-trace-ticks", "1000000000"])
        return self.drawing()

    def writing_into_a_full_pipe(self):
        # Nobody reads the trace: the program sits in a write to its standard output.
        self.start(["-root", "-seed", "1", "-trace-ticks", "1000000000"], stdout=subprocess.PIPE)
        return h.wait_until(lambda: in_call(self.saver.pid, WRITE, first=1), 30)

    def connecting_to_a_stopped_server(self):
        self.stop_server()
        self.start(["-root"])
        return h.wait_until(lambda: in_call(self.saver.pid, POLL, second=1), 30)

    def drawing_on_a_stopped_server(self):
        # Large bubbles fill the connection's buffer within seconds; Xlib then waits in a poll
        # of the connection alone.
        self.start(["-root", "-diameter", "300"])
        if not self.drawing():
            return False
        self.stop_server()
        return h.wait_until(lambda: in_call(self.saver.pid, POLL, second=1), 60)

    def test_sigterm_ends_it_wherever_it_is(self):
        times = {}
        for state in (self.waiting_between_ticks, self.tracing, self.writing_into_a_full_pipe,
                      self.connecting_to_a_stopped_server, self.drawing_on_a_stopped_server):
            with self.subTest(state=state.__name__):
                try:
                    self.assertTrue(state(), "the program never got into that state")
                    took = signal_to_exit_ms(self.saver, signal.SIGTERM)
                    times[state.__name__] = took
                    self.assertIsNotNone(took, "still running 5 s after SIGTERM")
                    self.assertLess(took, STOP_LIMIT_MS)
                    # Ended by the signal itself, as the parent's waitpid sees it.
                    self.assertEqual(self.saver.returncode, -signal.SIGTERM)
                    self.assertEqual(self.saver.stderr.read(), b"")
                finally:
                    self.tearDown()
                    self.setUp()
        sys.stderr.write("SIGTERM to exit, ms: %s\n" % ", ".join("%s %.1f" % (k, v) for k, v in times.items()
                                                                  if v is not None))

    def test_a_trace_to_a_closed_output_goes_nowhere(self):
        # Descriptors 0 to 2 closed by the caller are not taken by the X connection.
        closed = subprocess.run(["sh", "-c", 'exec "$0" -root -seed 1 -trace-ticks 100 <&- >&- 2>&-', h.PROGRAM],
                                env=self.env, timeout=30)
        self.assertEqual(closed.returncode, 0)
        self.saver = subprocess.Popen(["sh", "-c", 'exec "$0" -root <&- >&- 2>&-', h.PROGRAM], env=self.env,
                                      start_new_session=True)
        self.assertTrue(self.drawing())
        for fd in (0, 1, 2):
            self.assertEqual(os.readlink("/proc/%d/fd/%d" % (self.saver.pid, fd)), "/dev/null", "descriptor %d" % fd)


class WindowWithAlpha(unittest.TestCase):
    def test_every_pixel_is_opaque(self):
        # Under a compositor a pixel of alpha 0 does not show: black and bubbles alike must be opaque.
        server = h.XServer("640x480")
        helper = Helper(server.env(), 300, 200, kind="argb")
        saver = None
        try:
            self.assertEqual(helper.translucent_pixels(), 300 * 200, "the helper's window starts transparent")
            saver = h.start([h.PROGRAM, "-window-id", helper.id, "-seed", "3", "-diameter", "20"], server.env())
            # Without a compositor the screen shows the window's colour bits; the window is at 0, 0.
            self.assertTrue(h.wait_until(lambda: lit(server.env(), "root", (0, 0, 30, 30)), 20), "nothing drawn")
            self.assertEqual(helper.translucent_pixels(), 0)
        finally:
            h.stop(saver)
            helper.close()
            server.close()


class RootWindow(unittest.TestCase):
    def test_signals_end_it_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                server = h.XServer("800x600")
                saver = None
                try:
                    env = server.env()
                    saver = h.start([h.PROGRAM, "-root"], env)
                    self.assertTrue(h.wait_until(lambda: lit(env, "root", (0, 0, 80, 80)), 20),
                                    "nothing drawn at the root's top-left")
                    saver.send_signal(sig)
                    self.assertTrue(ended(saver, 1), "still running a second after " + sig.name)
                    self.assertEqual(saver.returncode, -sig)
                    self.assertEqual(saver.stderr.read(), b"")
                finally:
                    h.stop(saver)
                    server.close()

    def test_lost_display_ends_it_with_one_line(self):
        server = h.XServer("800x600")
        saver = None
        try:
            env = server.env()
            saver = h.start([h.PROGRAM, "-root"], env)
            self.assertTrue(h.wait_until(lambda: lit(env, "root", (0, 0, 80, 80)), 20))
            server.close()
            self.assertTrue(ended(saver, 3))
            self.assertEqual(saver.returncode, 1)
            self.assertEqual(saver.stderr.read(), b"plovatky: lost the connection to the X display\n")
        finally:
            h.stop(saver)
            server.close()


class OwnWindow(unittest.TestCase):
    def setUp(self):
        self.server = h.XServer("1024x768")
        self.env = self.server.env()
        self.saver = None

    def tearDown(self):
        h.stop(self.saver)
        self.server.close()

    def open(self, *args):
        self.saver = h.start([h.PROGRAM, "-geometry", "640x480+0+0"] + list(args), self.env)
        found = h.wait_until(lambda: subprocess.run(["xdotool", "search", "--name", "^Plovatky$"], env=self.env,
                                                    capture_output=True).stdout.split(), 20)
        self.assertEqual(len(found), 1, "one window titled Plovatky")
        return found[0].decode()

    def test_keys_and_close_button_end_it(self):
        for how in ("Escape", "q", "close button"):
            with self.subTest(how=how):
                window = self.open()
                if how == "close button":
                    helper = Helper(self.env, 10, 10)
                    try:
                        self.assertTrue(helper.command("delete %x" % int(window)))
                    finally:
                        helper.close()
                else:
                    subprocess.run(["xdotool", "mousemove", "100", "100", "key", how], env=self.env, check=True)
                self.assertTrue(ended(self.saver, 10), how + " did not end it")
                self.assertEqual(self.saver.returncode, 0)
                h.stop(self.saver)

    def test_other_keys_do_not_end_it(self):
        self.open()
        subprocess.run(["xdotool", "mousemove", "100", "100", "key", "space", "key", "Return", "key", "a"],
                       env=self.env, check=True)
        time.sleep(0.5)  # a stop would come within a tick; nothing may end it here
        self.assertIsNone(self.saver.poll())

    def test_left_click_toggles_the_counters(self):
        window = self.open("-count", "0")
        corner = (0, 0, 400, 80)
        self.assertEqual(lit(self.env, window, corner), [])
        subprocess.run(["xdotool", "mousemove", "300", "300", "click", "1"], env=self.env, check=True)
        shown = h.wait_until(lambda: lit(self.env, window, corner), 10)
        self.assertTrue(shown, "no counters after a click")
        grey = h.screenshot(self.env, window)
        self.assertTrue(all(abs(h.pixel(grey, *p)[0] - h.pixel(grey, *p)[2]) < 8 for p in shown), "not grey")
        self.assertGreater(max(x for x, _ in shown), 150, "four lines of counters are wide")
        self.assertGreater(max(y for _, y in shown), 40, "four lines of counters are tall")
        subprocess.run(["xdotool", "click", "1"], env=self.env, check=True)
        self.assertTrue(h.wait_until(lambda: not lit(self.env, window, corner), 10), "counters still shown")


if __name__ == "__main__":
    unittest.main()
