"""Under Debian's real xsecurelock, with the program as its saver (XSECURELOCK_SAVER): the lock
runs it with -root on its window, in a process group of its own; the bubbles enter at the
top-left; a key brings up the password prompt; when the prompt closes the lock starts a process
of ours again, which draws a new world; SIGTERM to the saver's group (how the lock ends it)
ends ours by that signal, and ending the lock ends every process of ours. The same through the
lock's XScreenSaver module, which runs a hack of the programs list by its bare name."""
import os
import re
import shutil
import signal
import subprocess
import unittest

import x11_harness as h

STOP_LIMIT_S = 1.0  # ours ends within a few milliseconds of its signal; the rest is scheduling
# The prompt closes by itself after this many seconds without a key.
AUTH_TIMEOUT_S = 3


class Lock:
    """xsecurelock as the unprivileged user, with a HOME of its own, on a display of the test."""

    def __init__(self, display, prefix):
        self.display = display
        self.folder = h.temp_dir(prefix)
        self.program = h.private_copy_of_program(self.folder)
        self.home = h.nobody_home(self.folder)
        self.log = os.path.join(self.folder, "xsecurelock.log")
        self.process = None

    def start(self, environment):
        log = open(self.log, "wb")
        self.process = subprocess.Popen(h.as_nobody(["xsecurelock"], self.home, self.display, environment),
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                        cwd=self.home)
        log.close()

    def below(self, name):
        """The running processes below the lock whose command starts with name."""
        return sorted(p for p in h.descendants(self.process.pid)
                      if p != self.process.pid and h.running(p) and h.process_args(p)[:1] == [name.encode()])

    def ours(self):
        return [p for p in h.processes_of(self.program) if h.running(p)]

    def read_log(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        left = [(p, h.start_time(p)) for p in h.descendants(self.process.pid)] if self.process else []
        h.stop(self.process)
        h.kill_if_same(left + [(p, h.start_time(p)) for p in h.processes_of(self.program)])
        shutil.rmtree(self.folder, ignore_errors=True)


class UnderXsecurelock(unittest.TestCase):
    def setUp(self):
        self.server = h.XServer("800x600")
        self.env = self.server.env()
        self.lock = Lock(self.server.display, "xsecurelock")

    def tearDown(self):
        self.lock.close()
        self.server.close()

    def lit(self, box=None):
        return h.lit_pixels(h.screenshot(self.env), box)

    def drawing(self, pids_before):
        """The one new process of ours, once it runs."""
        found = h.wait_until(lambda: [p for p in self.lock.ours() if p not in pids_before], 60)
        self.assertTrue(found, "no process of ours:\n" + self.lock.read_log())
        self.assertEqual(len(found), 1, found)
        return found[0]

    def check_the_saver(self, pid, args, own_group=True):
        self.assertEqual(h.process_args(pid)[1:], args)
        window = h.process_environ(pid).get(b"XSCREENSAVER_WINDOW", b"")
        self.assertRegex(window, rb"^[0-9]+$", "the window in decimal")
        if own_group:
            self.assertEqual(h.process_group(pid), pid, "a process group of its own")

    def test_as_its_saver(self):
        self.lock.start(["XSECURELOCK_SAVER=" + self.lock.program, "XSECURELOCK_SAVER_RESET_ON_AUTH_CLOSE=1",
                         "XSECURELOCK_AUTH_TIMEOUT=%d" % AUTH_TIMEOUT_S])
        first = self.drawing([])
        self.check_the_saver(first, [b"-root"])
        self.assertTrue(h.wait_until(lambda: self.lit((0, 0, 80, 80)), 30), "no bubble entering at the top-left")
        h.save_shot(self.env, "xsecurelock.png")
        # The world has moved away from the corner before the prompt: a new one is told apart.
        self.assertTrue(h.wait_until(lambda: [p for p in self.lit() if p[0] + p[1] > 200], 60))

        subprocess.run(["xdotool", "key", "a"], env=self.env, check=True, timeout=30)
        prompt = h.wait_until(lambda: self.lock.below("auth_x11"), 30)
        self.assertTrue(prompt, "no prompt after a key:\n" + self.lock.read_log())
        self.assertTrue(h.wait_until(lambda: self.lit((250, 250, 550, 350)), 30), "the prompt is not shown")
        h.save_shot(self.env, "xsecurelock-prompt.png")
        self.assertTrue(h.wait_until(lambda: not any(h.running(p) for p in prompt), 60), "the prompt stays")

        # The prompt closed: the lock ends the saver (SIGUSR1) and starts it again.
        again = self.drawing([first])
        self.assertFalse(h.running(first))
        self.check_the_saver(again, [b"-root"])
        fresh = h.wait_until(lambda: (lambda lit: lit and all(x < 80 and y < 80 for x, y in lit) and lit)(self.lit()),
                             30)
        self.assertTrue(fresh, "no new world from the top-left after the prompt")

        # How the lock ends its saver: SIGTERM to the saver's group.
        os.killpg(again, signal.SIGTERM)
        self.assertTrue(h.wait_until(lambda: not h.running(again), STOP_LIMIT_S, 0.01),
                        "ours still runs a second after SIGTERM to its group")
        self.assertTrue(h.wait_until(lambda: "saver child killed by signal %d" % signal.SIGTERM
                                     in self.lock.read_log(), 30),
                        "the lock did not see ours end by SIGTERM:\n" + self.lock.read_log())
        self.end_the_lock()

    def end_the_lock(self):
        os.killpg(self.lock.process.pid, signal.SIGTERM)
        self.lock.process.wait(30)
        self.assertTrue(h.wait_until(lambda: not self.lock.ours(), 30), "ours outlived the lock")

    def test_through_its_xscreensaver_module(self):
        # The module runs the programs list's entry by its bare name in its hack folder.
        with open(os.path.join(self.lock.home, ".xscreensaver"), "w") as f:
            f.write("mode:\t\tone\nselected:\t0\nprograms:\t\\\n\t\t\t\tplovatky --root\t\t\t\\n\\\n")
        os.chown(os.path.join(self.lock.home, ".xscreensaver"), h.NOBODY, h.NOBODY)
        self.lock.start(["XSECURELOCK_SAVER=saver_xscreensaver",
                         "XSECURELOCK_XSCREENSAVER_PATH=" + os.path.dirname(self.lock.program)])
        ours = self.drawing([])
        # The module's shell runs it inside the group the lock made for the shell.
        self.check_the_saver(ours, [b"--root"], own_group=False)
        self.assertTrue(h.wait_until(lambda: self.lit((0, 0, 80, 80)), 30), "no bubble entering at the top-left")
        h.save_shot(self.env, "xsecurelock-module.png")
        self.assertNotRegex(self.lock.read_log(), re.escape("No saver selected"))
        self.end_the_lock()


if __name__ == "__main__":
    unittest.main()
