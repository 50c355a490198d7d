"""Things that change around a running saver: the preview's host goes away or changes its size,
the display is switched off and on again, the display's layout changes under the full screen.

The changes are real ones, made as a user or the system makes them: the host is killed from
Linux, its window resized by its own program, SC_MONITORPOWER posted as the system's power
manager posts it, and the display mode changed with ChangeDisplaySettingsExW, after which Wine
itself tells every top-level window (WM_DISPLAYCHANGE). Wine here cannot change the layout of
a plain X screen (the 32-bit RandR library it would need is not installed, and Xephyr's
Xinerama heads are fixed), but a Wine virtual desktop changes its size on ChangeDisplaySettings:
the cases that need that run in a prefix of their own whose default desktop is virtual.

The GDI objects of the saver are counted from Wine's own trace of its handle table
(WINEDEBUG=trace+gdi prints "allocated ... N/65536" and "freed ... N/65536" per object), since
GetGuiResources answers 0 under Wine.
"""
import os
import re
import signal
import subprocess
import time

import harness
import screen
from harness import E2eCase, poll, windows_path
from private_wine import PlainScreen, PrivateWine, prefix_processes

WM_SYSCOMMAND = 0x0112
SC_MONITORPOWER = 0xF170
DISPLAY_OFF = 2

X0, Y0 = harness.START_POINTER
SMALL_PREVIEW = (150, 110)
PREVIEW_CLASS = "MNahled"
STORED_COUNT = 3
STORED_DIAMETER = 40
SMALL_DIAMETER = 10
GLINT_SIZE = (13, 12)
WHITE = (255, 255, 255)
# A world started afresh shows its first bubble alone in the top-left corner for a while.
CORNER = 3 * STORED_DIAMETER

GDI_COUNT = re.compile(r"_gdi_handle (?:allocated|freed) \S+ \S+ (\d+)/\d+")


def report_line(lines, prefix):
    return next((l for l in lines if l.startswith(prefix)), None)


def programs_named(prefix, *names):
    """(pid, command line) of this prefix's Windows programs whose file name holds one of the names;
    the test's own driver, whose arguments name them too, is not one."""
    found = []
    for pid, cmdline in prefix_processes(prefix):
        program = re.split(r"[\\/]", cmdline.split(" ", 1)[0])[-1].lower()
        if any(n in program for n in names):
            found.append((pid, cmdline))
    return found


def gdi_baseline(output):
    """The saver's GDI object count between frames: the lowest count in its last traced objects."""
    counts = [int(c) for c in GDI_COUNT.findall(output)]
    return min(counts[-60:]) if counts else None


def alone_in_the_corner(bubbles, corner=CORNER):
    return len(bubbles) == 1 and bubbles[0][0] < corner and bubbles[0][1] < corner


def white_boxes(shot, region=None):
    """Bounding boxes (width, height) of the white strokes of glints, merged per glint."""
    boxes = screen.merge_touching(screen.components(shot.points("equal", WHITE, region), reach=2))
    return [(r - l + 1, b - t + 1) for l, t, r, b, _ in boxes]


class DesktopHarness(harness.Harness):
    """The harness on a prefix of its own whose default desktop is a Wine virtual desktop:
    every program started in it runs on that desktop, and its X tools use its display."""

    DESKTOP_TITLE = "^Default - Wine desktop$"

    def desktop_window(self):
        out = subprocess.run(["xdotool", "search", "--name", self.DESKTOP_TITLE], capture_output=True, text=True,
                             timeout=20, env=self.env).stdout.split()
        return out[0] if out else None

    def shot(self):
        """The virtual desktop as it is shown, at its current size."""
        window = poll(self.desktop_window, 10)
        if window is None:
            raise AssertionError("no virtual desktop window")
        return screen.take(window, self.env)

    def save_png(self, shot, path):
        header = b"P6\n%d %d\n255\n" % (shot.width, shot.height)
        subprocess.run(["convert", "ppm:-", path], input=header + shot.data, check=True, timeout=30)

    def change_display(self, mode):
        """Starts changing the display mode ("WxH") or, with None, going back to the stored one;
        the caller watches the screen meanwhile and then calls display_changed."""
        return self.start_helper("e2e-display", *(["set", mode] if mode else ["reset"]))

    def display_changed(self, change):
        code = change.wait(20)
        if code != 0:
            raise AssertionError("the display mode change failed (%s): %s" % (code, change.output()))

    def set_display(self, mode):
        self.display_changed(self.change_display(mode))


class VirtualDesktopCase(E2eCase):
    """A group whose cases run on a Wine virtual desktop of the given size, in a prefix and on
    an X screen of its own; the desktop takes the sizes ChangeDisplaySettings asks for."""

    DESKTOP_SIZE = (1024, 768)
    own_box = True

    @classmethod
    def setUpClass(cls):
        outer = E2eCase.harness
        cls.wine = PrivateWine(os.path.join(outer.work, cls.__name__), screen=PlainScreen((1024, 768)),
                               base_env=outer.env)
        cls.addClassCleanup(cls.wine.stop)
        cls.wine.start()
        desktop = "%dx%d" % cls.DESKTOP_SIZE
        for key, name, value in ((r"HKCU\Software\Wine\Explorer", "Desktop", "Default"),
                                 (r"HKCU\Software\Wine\Explorer\Desktops", "Default", desktop)):
            code = cls.wine.run(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"])
            assert code == 0, "reg add %s %s: %s" % (key, name, code)
        # The desktop is chosen when the prefix's first program starts: the server starts again,
        # so that the next program opens the virtual one.
        for argv in (["wineserver", "-k"], ["wineserver", "-w"], ["wineserver", "-p"]):
            subprocess.run(argv, env=cls.wine.env, timeout=60, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        cls.harness = DesktopHarness(outer.scr, outer.helpers, os.path.join(outer.work, cls.__name__ + "-out"))
        cls.harness.env = cls.wine.env
        cls.addClassCleanup(cls.harness.end_leftovers)


# --- the preview and its host ----------------------------------------------------------------

# How the host goes: killed from Linux without a word to its windows, or by destroying its
# window as the system's settings page does; and whether the preview's "Registr" box (its key
# refuses writing) is up while it goes, the box's modal loop still inside the window's creation.
HOST_ENDS = [
    ("host killed", True, False),
    ("host destroys its window", False, False),
    ("host killed while the registry box is up", True, True),
]

# The host's client area, in order, and the size its preview must then have.
HOST_SIZES = [
    ("large", (800, 600)),
    ("small again", SMALL_PREVIEW),
    ("the largest small one", (300, 220)),
    ("one pixel wider than small", (301, 220)),
    ("one pixel taller than small", (300, 221)),
]


class PreviewHost(E2eCase):
    def start_host(self, *options):
        host = self.h.start_helper("e2e-preview-host", "--size", "%dx%d" % SMALL_PREVIEW, "--timeout", 20000,
                                   *options, windows_path(self.h.scr))
        self.assertTrue(poll(lambda: report_line(host.lines(), "child "), 20), "no preview: %s" % host.output())
        return host

    def assert_nothing_left(self, what):
        prefix = self.h.env["WINEPREFIX"]
        left = poll(lambda: not programs_named(prefix, "plovatky", "e2e-preview-host"), 5)
        self.assertTrue(left, "left running %s: %s" % (what, programs_named(prefix, "plovatky", "e2e-preview-host")))
        self.assertTrue(self.h.mutex_free(5), "the saver's mutex is still held %s" % what)
        # A full-screen start afterwards runs and ends as usual.
        saver, _ = self.start_fullscreen()
        self.assert_runs_on(saver, 0.5, "after %s" % what)
        self.stop_with_escape(saver, "after %s" % what)

    def kill_host(self, host):
        """Kills the host with SIGKILL; returns the preview's exit code as a watcher saw it."""
        prefix = self.h.env["WINEPREFIX"]
        self.assertTrue(poll(lambda: "holding" in host.lines(), 10), "the host did not settle: %s" % host.output())
        preview_pid = int(report_line(host.lines(), "started pid=").split("=")[1])
        watcher = self.h.start_helper("e2e-wait", preview_pid, "--timeout", 20000)
        self.assertTrue(poll(lambda: "opened" in watcher.lines(), 10), "e2e-wait: %s" % watcher.output())
        # The host's own process, found by its pid among this prefix's processes only.
        mine = dict(prefix_processes(prefix))
        self.assertIn("e2e-preview-host", mine.get(host.proc.pid, ""), "the host's pid is not in this prefix")
        previews = programs_named(prefix, "plovatky")
        self.assertEqual(len(previews), 1, "preview processes: %s" % previews)
        os.kill(host.proc.pid, signal.SIGKILL)
        self.assertIsNotNone(host.wait(10), "the host survived SIGKILL")
        started = time.monotonic()
        gone = poll(lambda: not any(pid == previews[0][0] for pid, _ in prefix_processes(prefix)), 5, 0.02)
        print("preview ended %.2f s after its host was killed" % (time.monotonic() - started))
        self.assertTrue(gone, "the preview still runs 5 s after its host was killed")
        self.assertTrue(poll(lambda: report_line(watcher.lines(), "exit "), 5), "e2e-wait: %s" % watcher.output())
        return report_line(watcher.lines(), "exit ")

    def test_preview_ends_with_its_host(self):
        for name, killed, box_up in HOST_ENDS:
            with self.subTest(name):
                self.fresh()
                if box_up:
                    self.lock()
                if killed:
                    host = self.start_host("--keep-running")
                    if box_up:
                        self.assertIsNotNone(self.h.find_window(caption=harness.REGISTRY_BOX_CAPTION, timeout=10),
                                             "no registry box from the preview: %s" % host.output())
                    exit_line = self.kill_host(host)
                else:
                    host = self.start_host("--hold", 1000)
                    self.assertTrue(poll(lambda: report_line(host.lines(), "exit"), 20), host.output())
                    self.assertIn("alive-before-end=1", host.lines())
                    exit_line = report_line(host.lines(), "exit")
                self.assertEqual(exit_line, "exit 1", "the preview's exit code when the %s" % name)
                self.assertTrue(self.h.wait_window_gone(caption=harness.REGISTRY_BOX_CAPTION, timeout=2),
                                "a registry box stays when the %s" % name)
                self.assert_nothing_left("when the %s" % name)
                self.h.end_leftovers()

    def test_preview_follows_its_host_s_size(self):
        options = []
        for _, (width, height) in HOST_SIZES:
            # Held long enough for the preview to draw from its new world a few times.
            options += ["--resize", "%dx%d@500" % (width, height)]
        host = self.start_host(*(options + ["--hold", 500]))
        self.assertTrue(poll(lambda: report_line(host.lines(), "exit"), 30), host.output())
        resized = [l for l in host.lines() if l.startswith("resized ")]
        self.assertEqual(len(resized), len(HOST_SIZES), host.output())
        for (name, (width, height)), line in zip(HOST_SIZES, resized):
            with self.subTest(name):
                self.assertEqual(line, "resized %dx%d child=%d,%d" % (width, height, width, height))
        self.assertIn("alive-before-end=1", host.lines(), "the preview ended while its host changed size")
        self.assertEqual(report_line(host.lines(), "exit"), "exit 1")


# The virtual desktop's sizes, in order: the display mode asked for (None: the stored one,
# which is the size the desktop started with), and whether the preview is then small.
DESKTOP_SIZES = [
    ("to 800 x 600", "800x600", (800, 600), False),
    ("to 1024 x 768", "1024x768", (1024, 768), False),
    ("back to its first size", None, SMALL_PREVIEW, True),
]


class PreviewOnAResizedDesktop(VirtualDesktopCase):
    """The preview's pixels while its parent changes size: the parent is the desktop window of
    a virtual desktop (a child of another process's window gets no drawable under Wine), and
    the desktop changes size as the display mode does."""

    DESKTOP_SIZE = SMALL_PREVIEW

    def preview_size(self, desktop):
        window = self.h.find_window(cls=PREVIEW_CLASS, parent=desktop, timeout=2)
        return window and tuple(int(v) for v in window["client"])

    def wait_for_world(self, size, small, what):
        """A shot of the preview at its new size from a world started afresh: its first bubble
        alone in the corner, later all stored bubbles."""
        shots, fresh = [], []
        min_size = 4 if small else 6
        corner = 3 * (SMALL_DIAMETER if small else STORED_DIAMETER)

        def all_entered():
            shot = self.h.shot()
            if (shot.width, shot.height) != size:
                return False
            shots.append(shot)
            bubbles = screen.bubbles(shot, min_size=min_size)
            if alone_in_the_corner(bubbles, corner):
                fresh.append(shot)
            return fresh and len(bubbles) == STORED_COUNT

        entered = poll(all_entered, 40, 0.1)
        if shots:
            self.h.save_png(shots[-1], os.path.join(self.h.work, "preview-%dx%d.png" % size))
        self.assertTrue(fresh, "no bubble entering at the top-left %s" % what)
        self.assertTrue(entered, "not all bubbles entered %s: %s" % (
            what, [len(screen.bubbles(s, min_size=min_size)) for s in shots[-10:]]))
        return shots[-1]

    def assert_picture(self, shot, small, what):
        """The small picture: bubbles of diameter 10, the caption, no glint's white. A large
        world: bubbles of the stored diameter, no caption, the whole glint."""
        bubbles = screen.bubbles(shot, min_size=4 if small else 6)
        sides = sorted(max(r - l + 1, b - t + 1) for l, t, r, b, _ in bubbles)
        caption = shot.points("equal", screen.CAPTION_YELLOW)
        if small:
            self.assertTrue(all(s <= SMALL_DIAMETER + 2 for s in sides), "bubble sides %s %s" % (sides, what))
            self.assertGreater(len(caption), 20, "no caption %s" % what)
            self.assertEqual(white_boxes(shot), [], "glint pixels in the small picture %s" % what)
        else:
            # The largest box seen is one whole bubble; smaller ones may be cut by an edge.
            self.assertTrue(sides and abs(sides[-1] - STORED_DIAMETER) <= 2,
                            "bubble sides %s %s, stored diameter %d" % (sides, what, STORED_DIAMETER))
            self.assertEqual(caption, [], "a caption %s" % what)
            self.assertIn(GLINT_SIZE, white_boxes(shot), "no whole glint %s" % what)

    def test_preview_pixels_follow_the_desktop_s_size(self):
        self.h.reg("delete", "dword", "count", STORED_COUNT, "dword", "diameter", STORED_DIAMETER)
        hold = os.path.join(self.h.work, "hold-preview")
        if os.path.exists(hold):
            os.unlink(hold)
        host = self.h.start_helper("e2e-preview-host", "--desktop", "--hold-file", windows_path(hold),
                                   "--timeout", 90000, windows_path(self.h.scr))
        try:
            self.assertTrue(poll(lambda: report_line(host.lines(), "child "), 20), host.output())
            desktop = report_line(host.lines(), "parent hwnd=").split()[1].split("=")[1]
            shot = self.wait_for_world(SMALL_PREVIEW, True, "at the start")
            self.assert_picture(shot, True, "at the start")
            for name, mode, size, small in DESKTOP_SIZES:
                with self.subTest(name):
                    what = "after the desktop went %s" % name
                    change = self.h.change_display(mode)
                    shot = self.wait_for_world(size, small, what)
                    self.h.display_changed(change)
                    self.assertEqual(self.preview_size(desktop), size, "the preview's window %s" % what)
                    self.assert_picture(shot, small, what)

            open(hold, "w").close()
            self.assertTrue(poll(lambda: report_line(host.lines(), "exit "), 15), host.output())
            self.assertEqual(report_line(host.lines(), "exit "), "exit 1")
        finally:
            open(hold, "w").close()
            host.wait(5)
            os.unlink(hold)
            self.h.reg("delete")


# --- the display switched off and on -----------------------------------------------------------

def post_monitor_power(h, value):
    code, lines = h.helper("e2e-post", "--class", "ScreenSaver", "--message", WM_SYSCOMMAND, "--wparam",
                           SC_MONITORPOWER, "--lparam", value)
    if code != 0:
        raise AssertionError("SC_MONITORPOWER %s not posted: %s" % (value, lines))


# What switches the display on again; none of them ends the run.
WAKE_CASES = [
    ("pointer moved straight down", lambda h: h.xdotool("mousemove", X0, Y0 + 60)),
    ("Enter", lambda h: h.xdotool("key", "Return")),
    ("left click", lambda h: h.xdotool("click", "1")),
    ("SC_MONITORPOWER -1 (on)", lambda h: post_monitor_power(h, -1)),
    ("SC_MONITORPOWER 1 (low power)", lambda h: post_monitor_power(h, 1)),
]

FROZEN_FOR = 1.0


class DisplayOff(E2eCase):
    def frames_change(self, timeout):
        """The first shot within the timeout that differs from the one taken now, or None."""
        before = screen.take()
        return poll(lambda: (lambda s: s if s.differs_from(before) else None)(screen.take()), timeout, 0.05)

    def test_drawing_stops_while_the_display_is_off_and_input_wakes_it(self):
        for name, wake in WAKE_CASES:
            with self.subTest(name):
                self.fresh()
                self.h.reg("dword", "count", STORED_COUNT)
                saver, _ = self.start_fullscreen()
                self.assertIsNotNone(self.frames_change(5), "the saver does not draw at all")
                post_monitor_power(self.h, DISPLAY_OFF)
                # Frozen once a tick has seen the command: then nothing changes for a second.
                settled = poll(lambda: self.frames_change(0.3) is None, 5, 0)
                self.assertTrue(settled, "the frames go on after SC_MONITORPOWER 2")
                self.assertIsNone(self.frames_change(FROZEN_FOR), "a frame was drawn with the display off")
                started = time.monotonic()
                wake(self.h)
                changed = self.frames_change(3)
                print("%s: frames again after %.2f s" % (name, time.monotonic() - started))
                self.assertIsNotNone(changed, "the frames stay frozen after %s" % name)
                self.assert_runs_on(saver, 0.5, "after %s" % name)
                if name == "left click":
                    grey = poll(lambda: screen.take().points("equal", screen.OVERLAY_GREY), 3, 0.1)
                    self.assertTrue(grey, "the click that woke the display did not toggle the overlay")
                self.stop_with_escape(saver, "after %s" % name)
                self.h.end_leftovers()


# --- the display's layout changing under the full screen ---------------------------------------

# One change after another, in order: the mode asked for, the saver's window afterwards, and
# whether the world's area changed (it then starts afresh) or kept its size (it goes on).
LAYOUT_CHANGES = [
    ("smaller", "800x600", (0, 0, 800, 600), True),
    ("the same mode again", "800x600", (0, 0, 800, 600), False),
    ("back to the stored mode", None, (0, 0, 1024, 768), True),
]

# The monitor modes (with the one monitor a desktop has), and how the run is ended afterwards:
# by a key, or by the pointer 5 px to the side of where it stood at the start.
MONITOR_MODES = [
    ("primary only", 0, "key"),
    ("each its own", 1, "pointer"),
    ("spanning", 2, "pointer"),
    ("the same on all", 3, "key"),
]


class LayoutChanges(VirtualDesktopCase):
    def bubbles_now(self):
        return screen.bubbles(self.h.shot())

    def wait_all_entered(self, what):
        seen = poll(lambda: len(self.bubbles_now()) == STORED_COUNT, 40, 0.2)
        self.assertTrue(seen, "not all %d bubbles entered %s" % (STORED_COUNT, what))

    def assert_world_after_change(self, restarts, change, what):
        """Watches the screen while the change is made: a world started afresh shows its first
        bubble alone at the top-left; one that goes on keeps its bubbles where they were."""
        if restarts:
            fresh = poll(lambda: alone_in_the_corner(self.bubbles_now()), 8, 0.05)
            self.assertTrue(fresh, "no bubble entering afresh at the top-left %s" % what)
        else:
            seen = []
            change.wait(20)
            deadline = time.monotonic() + 1.5
            while change.alive() or time.monotonic() < deadline:
                seen.append(self.bubbles_now())
            self.assertFalse(any(alone_in_the_corner(b) for b in seen), "the world started afresh %s" % what)
            self.assertTrue(all(len(b) >= STORED_COUNT - 1 for b in seen),
                            "bubbles went %s: %s" % (what, [len(b) for b in seen]))

    def saver_rect(self):
        window = self.h.find_window(cls="ScreenSaver", timeout=2)
        return window and window["rect"]

    def follow_the_layout(self, mode):
        """Twice round the layout changes with the given monitor mode stored, then the end."""
        name, end = next((n, e) for n, m, e in MONITOR_MODES if m == mode)
        self.h.reg("dword", "count", STORED_COUNT, "dword", "diameter", STORED_DIAMETER, "dword",
                   "Monitory", mode)
        env = dict(self.h.env, WINEDEBUG="trace+gdi")
        saver = self.h.start_saver(["/s"], env=env)
        self.assertTrue(poll(self.saver_rect, 10), "no full-screen window")
        self.wait_all_entered("at the start")
        self.assertIsNotNone(gdi_baseline(saver.output()), "no GDI trace from the saver")
        # Off the start by 3 px: were the start taken again at a change, 5 px from the
        # first start would then be only 2 px from the new one.
        self.h.xdotool("mousemove", X0 + 3, Y0)
        # Twice round: Wine makes objects of its own at a process's first display change,
        # so the steady count is the one after the first round, and a second round of the
        # same changes must end at it.
        gdi_before = None
        for round_trip, (change, display_mode, rect, restarts) in enumerate(LAYOUT_CHANGES * 2):
            if round_trip == len(LAYOUT_CHANGES):
                self.wait_all_entered("after the first round")
                time.sleep(0.5)
                gdi_before = gdi_baseline(saver.output())
            what = "after the change %s in mode %s" % (change, name)
            if not restarts:
                self.wait_all_entered("before the change %s" % change)
            change = self.h.change_display(display_mode)
            self.assert_world_after_change(restarts, change, what)
            self.h.display_changed(change)
            self.assertEqual(self.saver_rect(), rect, "the saver's window %s" % what)
            self.assertEqual(self.h.shot().width, rect[2], "the desktop did not change %s" % what)
            self.assert_runs_on(saver, 0.1, what)
        # The desktop is one monitor throughout: no window for another is left or made.
        for cls in ("ScreenSaverBlack", "ScreenSaverMonitor"):
            self.assertTrue(self.h.wait_window_gone(cls=cls, timeout=0.5), "a %s window in mode %s" % (cls, name))
        self.wait_all_entered("after the changes")
        time.sleep(0.5)
        gdi_after = gdi_baseline(saver.output())
        print("mode %s: GDI objects %s after the first round of changes, %s after the second"
              % (name, gdi_before, gdi_after))
        self.assertEqual(gdi_after, gdi_before, "GDI objects after one round of changes and after two")
        if end == "key":
            self.stop_with_escape(saver, "after the changes")
        else:
            self.h.xdotool("mousemove", X0 + 5, Y0)
            self.assert_exit(saver, 1, what="with the pointer 5 px from the start after the changes")

    # One case per monitor mode, so that the four run side by side.
    def test_windows_and_worlds_follow_the_layout_in_mode_0(self):
        self.follow_the_layout(0)

    def test_windows_and_worlds_follow_the_layout_in_mode_1(self):
        self.follow_the_layout(1)

    def test_windows_and_worlds_follow_the_layout_in_mode_2(self):
        self.follow_the_layout(2)

    def test_windows_and_worlds_follow_the_layout_in_mode_3(self):
        self.follow_the_layout(3)

    def test_change_while_the_info_dialog_is_open(self):
        saver = self.h.start_saver(["/s"])
        self.assertTrue(poll(self.saver_rect, 10), "no full-screen window")
        self.assert_runs_on(saver, 0.5)
        self.h.xdotool("click", "3")
        self.assertIsNotNone(self.h.find_window(caption=harness.INFO_CAPTION, timeout=5), "no info dialog")
        self.h.set_display("800x600")
        self.assertTrue(poll(lambda: self.saver_rect() == (0, 0, 800, 600), 5), "the saver's window did not follow")
        self.assertIsNotNone(self.h.find_window(caption=harness.INFO_CAPTION, timeout=2),
                             "the info dialog went with the change")
        self.assert_runs_on(saver, 0.5, "after the change with the info dialog open")
        self.h.pointer_over_dialog(X0, Y0)
        self.h.xdotool("key", "Return")
        self.assertTrue(self.h.wait_window_gone(caption=harness.INFO_CAPTION, timeout=5), "Enter did not close it")
        self.assert_runs_on(saver, 1.0, "after the info dialog closed")
        self.stop_with_escape(saver, "after the info dialog")
