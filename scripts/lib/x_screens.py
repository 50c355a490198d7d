#!/usr/bin/env python3
"""The private X screens of the tests and scripts, Windows and X11 alike: one X server started
with -displayfd (it picks a free display number itself), a plain Xvfb, or Xephyr with
Xinerama heads side by side inside an Xvfb host. Everything started is ended by its own
process id.

    x_screens.py [--size WxH | --heads WxH,WxH...] -- COMMAND...
        runs COMMAND with DISPLAY set to a new screen, and ends the screen after it
"""
import argparse
import os
import select
import signal
import subprocess
import sys
import time

QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end_process(process, seconds=10):
    """Ends a process that we started, by its own process id: asked first, then killed."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(seconds)


def start_time(pid):
    """The start time of a process in clock ticks since boot, or None when it has gone (a
    zombie has gone too: no one may reap the orphan of another process)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return None if fields[0] == "Z" else int(fields[19])
    except (OSError, IndexError, ValueError):
        return None


class XServer:
    """One X server started with -displayfd, so that it picks a free display number itself:
    a number taken by another server (its lock file hidden from us, say, in a chroot sharing
    the abstract socket names) is then never chosen."""

    def __init__(self, argv, env=None, timeout=20.0):
        read_end, write_end = os.pipe()
        try:
            self.proc = subprocess.Popen(argv + ["-displayfd", str(write_end)], pass_fds=(write_end,), env=env,
                                         start_new_session=True, **QUIET)
        finally:
            os.close(write_end)
        self.pid = self.proc.pid
        self.started = start_time(self.pid)
        try:
            number = self._read_number(read_end, timeout)
        finally:
            os.close(read_end)
        if number is None:
            self.stop()
            raise RuntimeError("%s did not start" % argv[0])
        self.display = ":" + number

    @classmethod
    def adopt(cls, state):
        """A server that another process started, from its state (see state())."""
        server = cls.__new__(cls)
        server.proc = None
        server.pid, server.started, server.display = state["pid"], state["started"], state["display"]
        return server

    def state(self):
        return dict(pid=self.pid, started=self.started, display=self.display)

    def _read_number(self, fd, timeout):
        deadline = time.monotonic() + timeout
        text = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                chunk = os.read(fd, 64)
                if not chunk:
                    break
                text += chunk
                if b"\n" in text:
                    break
            elif self.proc.poll() is not None:
                break
        digits = text.decode("ascii", "replace").strip()
        return digits if digits.isdigit() else None

    def stop(self):
        if self.proc is not None:
            end_process(self.proc)
            return
        # Not our child: it cannot be waited for, so poll until it has gone. A process of the
        # same number started later is someone else's and is left alone.
        for sig, seconds in ((signal.SIGTERM, 10), (signal.SIGKILL, 10)):
            if start_time(self.pid) != self.started:
                return
            try:
                os.kill(self.pid, sig)
            except OSError:
                return
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline and start_time(self.pid) == self.started:
                time.sleep(0.02)


class PlainScreen:
    """A single Xvfb screen. -noreset: otherwise the server resets whenever its last client
    leaves, and pointer positions set by the tests are lost."""

    def __init__(self, size=(1024, 768)):
        self.size = size
        self.servers = []
        self.display = None

    def start(self):
        xvfb = XServer(["Xvfb", "-screen", "0", "%dx%dx24" % self.size, "-noreset", "-nolisten", "tcp"])
        self.servers.append(xvfb)
        self.display = xvfb.display

    def stop(self):
        for server in reversed(self.servers):
            server.stop()
        self.servers = []


class NestedScreen(PlainScreen):
    """Xephyr with one Xinerama head per size, side by side from the left, inside an Xvfb host
    large enough to hold them. The display that programs use is the Xephyr's."""

    def __init__(self, heads):
        width = sum(w for w, _ in heads)
        height = max(h for _, h in heads)
        super().__init__((width + 64, height + 64))
        self.heads = heads

    def start(self):
        super().start()
        env = dict(os.environ, DISPLAY=self.display)
        argv = ["Xephyr", "+xinerama"]
        for width, height in self.heads:
            argv += ["-screen", "%dx%d" % (width, height)]
        xephyr = XServer(argv + ["-noreset", "-nolisten", "tcp"], env=env)
        self.servers.append(xephyr)
        self.display = xephyr.display


class CallerScreen(PlainScreen):
    """The display the caller already has (the user's own, for scripts/run): nothing to start."""

    def __init__(self, display=None):
        super().__init__()
        self.display = display or os.environ.get("DISPLAY")

    def start(self):
        if not self.display:
            raise RuntimeError("no DISPLAY to run on")


class AdoptedScreen(PlainScreen):
    """The servers of a screen that another process started (a box's --start), to stop them."""

    def __init__(self, states):
        super().__init__()
        self.servers = [XServer.adopt(s) for s in states]
        self.display = self.servers[-1].display if self.servers else None


def size_of(text):
    """(width, height) of "WxH"."""
    width, height = text.lower().split("x")
    return int(width), int(height)


def main():
    parser = argparse.ArgumentParser(description="Runs a command on a private X screen.")
    parser.add_argument("--size", default="1024x768", help="the screen's size, WxH")
    parser.add_argument("--heads", help="several monitors side by side: WxH,WxH,... (Xephyr in an Xvfb)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    screen = NestedScreen([size_of(h) for h in args.heads.split(",")]) if args.heads else PlainScreen(size_of(args.size))
    screen.start()
    try:
        return subprocess.call(command, env=dict(os.environ, DISPLAY=screen.display))
    finally:
        screen.stop()


if __name__ == "__main__":
    sys.exit(main())
