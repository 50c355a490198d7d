"""With -seed, the program's worlds equal the trace tool's tick by tick, for full-screen and
preview sizes, on the root window, a window of its own and a window it is given."""
import unittest

import x11_harness as h

# name, screen, how the program is placed, its settings, the trace's arguments, ticks
CASES = [
    ("root 1024x768 defaults", "1024x768", ["-root"], [], ["--width", 1024, "--height", 768], 600),
    ("root 800x600 settings", "800x600", ["-root"], ["-count", 12, "-diameter", 30, "-flashes", 5],
     ["--width", 800, "--height", 600, "--count", 12, "--diameter", 30, "--flashes", 5], 3100),
    ("root 1920x1080 top seed", "1920x1080", ["-root"], ["-seed", 4294967295],
     ["--width", 1920, "--height", 1080], 1200),
    ("own window 640x480 diameter 16", "1024x768", ["-window", "-geometry", "640x480+0+0"],
     ["-diameter", 16, "-flashes", 20], ["--width", 640, "--height", 480, "--diameter", 16, "--flashes", 20], 1500),
    ("own window 301x220 is full screen", "1024x768", ["--window", "--geometry", "301x220"], [],
     ["--width", 301, "--height", 220], 400),
    ("own window 300x220 is the preview", "1024x768", ["-geometry", "300x220"], ["-count", 5, "-diameter", 80],
     ["--preview", "--count", 5], 800),
    ("given window 150x110 preview flashes", "1024x768", ["given", 150, 110], ["-flashes", 3],
     ["--preview", "--flash", 3], 1000),
    ("count as the stored DWORD bits", "1024x768", ["-root"], ["-count", 4294967295, "-diameter", 0],
     ["--count", -1, "--diameter", 0], 300),
    ("negative diameter", "640x480", ["-root"], ["-diameter", -20, "-count", 40],
     ["--width", 640, "--height", 480, "--diameter", -20, "--count", 40], 300),
]
SEEDS = [1, 20240611, 4294967295]


class WorldEqualsTrace(unittest.TestCase):
    def run_case(self, name, size, where, settings, trace_args, ticks, seed):
        server = h.XServer(size)
        helper = None
        try:
            env = server.env()
            if where[0] == "given":
                helper = h.start([h.TEST_WINDOW, str(where[1]), str(where[2])], env, stdin=h.subprocess.PIPE)
                where = ["-window-id", helper.stdout.readline().decode().strip()]
            args = [str(a) for a in where + settings]
            if "-seed" not in settings:
                args += ["-seed", str(seed)]
            result = h.run([h.PROGRAM] + args + ["-trace-ticks", str(ticks)], env, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            trace_seed = seed if "-seed" not in settings else settings[settings.index("-seed") + 1]
            expected = h.trace(*trace_args, "--seed", trace_seed, "--ticks", ticks)
            ours = result.stdout.splitlines()
            theirs = expected.splitlines()
            self.assertEqual(len(ours), ticks + 1)
            for tick, (a, b) in enumerate(zip(ours, theirs)):
                if a != b:
                    self.fail("tick %d differs:\n program %s\n trace   %s" % (tick, a[:300], b[:300]))
            self.assertEqual(len(ours), len(theirs))
        finally:
            h.stop(helper)
            server.close()

    def test_cases(self):
        for name, size, where, settings, trace_args, ticks in CASES:
            for seed in SEEDS if "-seed" not in settings else [None]:
                with self.subTest(case=name, seed=seed):
                    self.run_case(name, size, where, settings, trace_args, ticks, seed)


if __name__ == "__main__":
    unittest.main()
