"""With -seed, the worlds equal the trace tool's tick by tick, for outputs of chosen sizes, with
settings, and on every screen of the monitor modes; over a few hundred ticks at the saver's own
pace the picture holds the bubbles of the last tick and nothing else (no trails)."""
import json
import unittest

import wayland_harness as h

# name, outputs, the program's settings, the screen traced, the trace's arguments, ticks
CASES = [
    ("800x600 defaults", [(800, 600, 0, 0)], [], 0, ["--width", 800, "--height", 600], 600),
    ("1024x768 settings", [(1024, 768, 0, 0)], ["-count", 12, "-diameter", 30, "-flashes", 5], 0,
     ["--width", 1024, "--height", 768, "--count", 12, "--diameter", 30, "--flash", 5], 3100),
    ("count as the stored DWORD bits", [(640, 480, 0, 0)], ["-count", 4294967295, "-diameter", 0], 0,
     ["--width", 640, "--height", 480, "--count", -1, "--diameter", 0], 300),
    ("the second output's own world", [(800, 600, 0, 0), (640, 480, 800, 0)], ["-diameter", 16], 1,
     ["--width", 640, "--height", 480, "--diameter", 16, "--monitor", 1], 800),
    ("the spanning world", [(800, 600, 0, 0), (640, 480, 800, 0)], ["-monitors", 2], 0,
     ["--width", 1440, "--height", 600], 600),
    ("a mode out of range counts as 0", [(800, 600, 0, 0), (640, 480, 800, 0)], ["-monitors", 7], 1,
     ["--width", 800, "--height", 600], 200),
]
SEEDS = [1, 4294967295]


class WorldEqualsTrace(unittest.TestCase):
    def test_cases(self):
        for name, outputs, settings, screen, trace_args, ticks in CASES:
            sway = h.Sway("world", outputs)
            try:
                for seed in SEEDS:
                    with self.subTest(case=name, seed=seed):
                        args = [str(a) for a in settings] + ["-seed", str(seed), "-trace-ticks", str(ticks),
                                                             "-trace-screen", str(screen)]
                        program = h.Program(sway, args)
                        out, err = program.process.communicate(timeout=120)
                        self.assertEqual(program.process.returncode, 0, err)
                        ours = out.splitlines()
                        theirs = h.trace(*trace_args, "--seed", seed, "--ticks", ticks).splitlines()
                        self.assertEqual(len(ours), ticks + 1)
                        for tick, (a, b) in enumerate(zip(ours, theirs)):
                            if a != b:
                                self.fail("tick %d differs:\n program %s\n trace   %s" % (tick, a[:300], b[:300]))
            finally:
                sway.close()


class NoTrails(unittest.TestCase):
    def test_the_picture_after_hundreds_of_ticks_at_its_own_pace(self):
        # Small bubbles that flash and crowd each other: many boxes change every frame, and a
        # frame whose buffer the compositor still held is drawn into another and repaired later.
        # The test overlay shown and hidden meanwhile leaves no text behind in any buffer.
        ticks, seed = 400, 77
        sway = h.Sway("trails", [(640, 480, 0, 0)])
        pointer = program = None
        try:
            pointer = h.Pointer(sway)
            program = h.Program(sway, ["-v", "-seed", seed, "-diameter", 20, "-flashes", 6, "-freeze-after", ticks])
            self.assertTrue(program.said("pointer first at"), program.stderr_text())
            for _ in range(3):
                pointer.click(h.BTN_LEFT)
                self.assertTrue(h.wait_until(lambda: h.lit_pixels(sway.shot("HEADLESS-1"), (200, 0, 420, 70)), 20))
                pointer.click(h.BTN_LEFT)
            line = program.stdout_line(120)
            self.assertIsNotNone(line, program.stderr_text())
            world = h.world_line("--width", 640, "--height", 480, "--diameter", 20, "--flash", 6, "--seed", seed,
                                 "--ticks", ticks)
            self.assertEqual(json.loads(line), world)
            shot = sway.shot("HEADLESS-1")
            sway.save_shot("HEADLESS-1", "no-trails.png")
            self.assertEqual(h.picture_faults(shot, world, diameter=20), [])
        finally:
            if program:
                program.close()
            if pointer:
                pointer.close()
            sway.close()


if __name__ == "__main__":
    unittest.main()
