"""Under Debian's real XScreenSaver daemon: -activate starts the program on the daemon's
window (one process per monitor, each with its own world at its monitor's top-left), and
after -deactivate every process of ours ends within a second of the daemon's signal, with no
core file. The daemon itself may take seconds to pass the deactivation on; that is its time,
not ours."""
import os
import re
import subprocess
import time
import unittest

import x11_harness as h

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "written-by-xscreensaver-settings")


def settings_for_one(text):
    """The settings program's file, set to run the first program in the list, quietly."""
    for name, value in [(b"mode", b"one"), (b"selected", b"0"), (b"splash", b"False"), (b"lock", b"False"),
                        (b"fade", b"False"), (b"unfade", b"False")]:
        text = re.sub(rb"(?m)^" + name + rb":[ \t]*[^\n]*$", name + b":\t\t" + value, text)
    return text


def process_table(daemon):
    """ps lines of the daemon's processes and of any process running our program."""
    pids = set(h.descendants(daemon.process.pid)) | set(h.processes_of(daemon.program))
    table = subprocess.run(["ps", "-o", "pid,ppid,user,stat,args", "-p", ",".join(str(p) for p in sorted(pids))],
                           capture_output=True, text=True).stdout
    return table


class UnderTheDaemon(unittest.TestCase):
    def activate_and_find(self, daemon, count):
        result = daemon.command("-activate")
        self.assertEqual(result.returncode, 0, result.stderr)
        found = h.wait_until(lambda: len(h.processes_of(daemon.program)) == count and h.processes_of(daemon.program),
                             60)
        self.assertTrue(found, "%d processes of ours expected, log:\n%s" % (count, daemon.read_log()))
        return found

    def deactivate_and_check(self, daemon, name):
        before = process_table(daemon)
        pids = h.processes_of(daemon.program)
        result = daemon.command("-deactivate")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The clock starts once the daemon's log says it has sent each of ours its signal.
        signalled = h.wait_until(lambda: all(daemon.killed(p) for p in pids), 60, 0.02)
        self.assertTrue(signalled, "the daemon never signalled ours:\n" + daemon.read_log())
        gone = h.wait_until(lambda: not set(pids) & set(h.processes_of(daemon.program)), 1.0, 0.02)
        table = process_table(daemon)
        if h.SHOTS:
            os.makedirs(h.SHOTS, exist_ok=True)
            with open(os.path.join(h.SHOTS, name), "w") as f:
                f.write("before -deactivate:\n" + before + "a second after the daemon's signal:\n" + table)
        self.assertTrue(gone, "still running a second after the daemon's signal:\n" + table)
        self.assertEqual([n for n in os.listdir(daemon.home) if n.startswith("core")], [])
        log = daemon.read_log()
        self.assertNotRegex(log, r"plovatky.*(signal|core|crash)", log)
        self.assertNotIn("still alive", log)

    def test_one_monitor(self):
        server = h.XServer("1024x768")
        daemon = h.Daemon(server.display, "daemon")
        try:
            with open(DATA, "rb") as f:
                daemon.write_settings(settings_for_one(f.read()))
            added = daemon.run_as_user([daemon.program, "-add-to-xscreensaver"])
            self.assertEqual(added.returncode, 0, added.stderr)
            self.assertIn(daemon.program.encode() + b" --root", daemon.read_settings())
            daemon.start()
            env = server.env()
            self.assertEqual(h.lit_pixels(h.screenshot(env), (0, 0, 200, 200)), [])
            pids = self.activate_and_find(daemon, 1)
            environ = h.process_environ(pids[0])
            self.assertIn(b"XSCREENSAVER_WINDOW", environ)
            self.assertIn(b"--root", h.process_args(pids[0]))
            entering = h.wait_until(lambda: h.lit_pixels(h.screenshot(env), (0, 0, 80, 80)), 30)
            self.assertTrue(entering, "no bubble entering at the top-left")
            # A few seconds on: several bubbles, still all coming from the top-left.
            time.sleep(4)
            lit = h.lit_pixels(h.screenshot(env))
            self.assertTrue(lit and max(x + y for x, y in lit) < 600, "bubbles elsewhere than from the corner")
            h.save_shot(env, "daemon.png")
            self.deactivate_and_check(daemon, "ps-after-deactivate.txt")
        finally:
            daemon.close()
            server.close()

    def test_the_daemon_sees_ours_end_by_its_signal(self):
        # Selecting the hack again makes the daemon end the old run with SIGTERM and say in its
        # log how that process ended: by the signal, as a hack without handlers would.
        server = h.XServer("640x480")
        daemon = h.Daemon(server.display, "daemon-select")
        try:
            daemon.write_settings(b"mode:\t\tone\nselected:\t0\nsplash:\t\tFalse\nlock:\t\tFalse\n"
                                  b"fade:\t\tFalse\nunfade:\t\tFalse\n")
            added = daemon.run_as_user([daemon.program, "-add-to-xscreensaver"])
            self.assertEqual(added.returncode, 0, added.stderr)
            daemon.start()
            first = self.activate_and_find(daemon, 1)[0]
            result = daemon.command("-select", "1")
            self.assertEqual(result.returncode, 0, result.stderr)
            ended = r"child pid %d \(%s\) exited normally with SIGTERM" % (first, re.escape(daemon.program))
            self.assertTrue(h.wait_until(lambda: re.search(ended, daemon.read_log()), 60),
                            "no end by SIGTERM in the log:\n" + daemon.read_log())
        finally:
            daemon.close()
            server.close()

    def test_two_monitors(self):
        host = h.XServer("2000x1000")
        nested = None
        daemon = None
        try:
            nested = h.XServer(command=["Xephyr", "+xinerama", "-screen", "1024x768", "-screen", "800x600"],
                               env=host.env())
            daemon = h.Daemon(nested.display, "daemon2")
            # A file with no programs yet: the program's line is the only one.
            daemon.write_settings(b"mode:\t\tone\nselected:\t0\nsplash:\t\tFalse\nlock:\t\tFalse\n"
                                  b"fade:\t\tFalse\nunfade:\t\tFalse\n")
            added = daemon.run_as_user([daemon.program, "-add-to-xscreensaver"])
            self.assertEqual(added.returncode, 0, added.stderr)
            daemon.start()
            env = nested.env()
            pids = self.activate_and_find(daemon, 2)
            windows = {h.process_environ(p).get(b"XSCREENSAVER_WINDOW") for p in pids}
            self.assertEqual(len(windows), 2, "each process on a window of its own")
            for corner in [(0, 0, 80, 80), (1024, 0, 1104, 80)]:
                with self.subTest(monitor_corner=corner):
                    self.assertTrue(h.wait_until(lambda: h.lit_pixels(h.screenshot(env), corner), 30),
                                    "no bubble at the monitor's top-left")
            # Between the two corners, along the top, nothing yet: two worlds, not one across both.
            self.assertEqual(h.lit_pixels(h.screenshot(env), (300, 0, 1000, 60)), [])
            h.save_shot(env, "daemon-two-monitors.png")
            self.deactivate_and_check(daemon, "ps-after-deactivate-two-monitors.txt")
        finally:
            if daemon is not None:
                daemon.close()
            if nested is not None:
                nested.close()
            host.close()


if __name__ == "__main__":
    unittest.main()
