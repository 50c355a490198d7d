"""In xscreensaver-settings, run beside the daemon with this program selected: its live
preview runs the program in the preview's window, bubbles entering at that window's top-left;
closing the settings program ends the preview's process."""
import os
import re
import subprocess
import unittest

import x11_harness as h


def window_place(env, window):
    info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True, timeout=10).stdout
    value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")


class SettingsProgram(unittest.TestCase):
    def test_live_preview(self):
        server = h.XServer("1280x1024")
        daemon = h.Daemon(server.display, "settings")
        try:
            daemon.write_settings(b"mode:\t\tone\nselected:\t0\nsplash:\t\tFalse\nlock:\t\tFalse\n")
            self.assertEqual(daemon.run_as_user([daemon.program, "-add-to-xscreensaver"]).returncode, 0)
            daemon.start()
            settings = daemon.start_beside(["xscreensaver-settings"])
            env = server.env()
            preview = h.wait_until(lambda: [p for p in h.processes_of(daemon.program)
                                            if b"--window-id" in h.process_args(p)
                                            or b"-window-id" in h.process_args(p)], 60, 0.2)
            self.assertEqual(len(preview), 1, "one preview process of ours")
            args = h.process_args(preview[0])
            window = args[args.index(b"--window-id") + 1].decode()
            x, y, width, height = window_place(env, window)
            corner = h.wait_until(lambda: h.lit_pixels(h.screenshot(env, geometry="%dx%d+%d+%d" % (80, 80, x, y))),
                                  30)
            self.assertTrue(corner, "no bubble entering at the preview's top-left")
            # The rest of the preview is still black: the bubbles enter one after another.
            rest = h.lit_pixels(h.screenshot(env, geometry="%dx%d+%d+%d" % (width - 200, height - 200, x + 200,
                                                                             y + 200)))
            self.assertEqual(rest, [])
            h.save_shot(env, "settings-preview.png")
            h.stop(settings)
            self.assertTrue(h.wait_until(lambda: not h.processes_of(daemon.program), 30),
                            "the preview's process outlived the settings program")
        finally:
            daemon.close()
            server.close()


if __name__ == "__main__":
    unittest.main()
