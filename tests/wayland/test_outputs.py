"""Every output covered: bubbles entering at each output's top-left corner, the four monitor
modes on two outputs, outputs added, removed and resized while the program runs, and the
xdg-shell toplevels under a compositor without the layer shell."""
import json
import unittest

import wayland_harness as h

SEED = 20240611


class OneAndTwoOutputs(unittest.TestCase):
    def check_frozen(self, compositor, args, expected, ticks, in_corner=False, lit=False):
        """Runs the program frozen after ticks; expected: output name -> (trace arguments, origin) or
        None for black. The program's own line is the primary's world."""
        program = h.Program(compositor, ["-seed", SEED, "-freeze-after", ticks] + args)
        try:
            line = program.stdout_line(60)
            self.assertIsNotNone(line, "no frozen frame: " + program.stderr_text())
            for name, want in expected.items():
                shot = compositor.shot(name)
                compositor.save_shot(name, "%s-%s.png" % (self.id().split(".")[-1], name))
                if want is None:
                    self.assertEqual(h.lit_pixels(shot), [], name + " is black")
                    continue
                trace_args, origin = want
                world = h.world_line(*trace_args, "--seed", SEED, "--ticks", ticks)
                faults = h.picture_faults(shot, world, origin)
                self.assertEqual(faults, [], name)
                if lit:
                    self.assertNotEqual(h.lit_pixels(shot), [], name + " shows bubbles")
                if in_corner:
                    lit = h.lit_pixels(shot)
                    self.assertTrue(lit and max(x for x, _ in lit) < 60 and max(y for _, y in lit) < 60,
                                    "%s: one bubble in the top-left corner" % name)
            return json.loads(line)
        finally:
            program.close()

    def test_bubbles_enter_at_each_outputs_top_left(self):
        # name, outputs
        cases = [
            ("one output", [(800, 600, 0, 0)]),
            ("two of different sizes", [(800, 600, 0, 0), (640, 480, 800, 0)]),
        ]
        for name, outputs in cases:
            with self.subTest(case=name):
                sway = h.Sway("top-left", outputs)
                try:
                    expected = {}
                    for k, (w, hgt, _, _) in enumerate(outputs):
                        expected[sway.names[k]] = (["--width", w, "--height", hgt, "--monitor", k], (0, 0))
                    world = self.check_frozen(sway, [], expected, 3, in_corner=True)
                    self.assertEqual(world["spawnedCount"], 1)
                finally:
                    sway.close()

    def test_the_four_modes_on_two_outputs(self):
        # The primary 800 x 600 at the origin, another 640 x 480 left of it: the spanning world
        # starts on the other one.
        ticks = 100
        primary = ["--width", 800, "--height", 600]
        cases = [
            ("primary only", 0, {"HEADLESS-1": (primary, (0, 0)), "HEADLESS-2": None}),
            ("each its own", 1, {"HEADLESS-1": (primary, (0, 0)),
                                 "HEADLESS-2": (["--width", 640, "--height", 480, "--monitor", 1], (0, 0))}),
            ("spanning", 2, {"HEADLESS-1": (["--width", 1440, "--height", 600], (640, 0)),
                             "HEADLESS-2": (["--width", 1440, "--height", 600], (0, 0))}),
            ("the same", 3, {"HEADLESS-1": (primary, (0, 0)), "HEADLESS-2": (primary, (80, 60))}),
        ]
        sway = h.Sway("modes", [(800, 600, 0, 0), (640, 480, -640, 0)])
        try:
            for name, mode, expected in cases:
                with self.subTest(case=name):
                    self.check_frozen(sway, ["-monitors", mode], expected, ticks)
        finally:
            sway.close()


    def test_an_output_within_the_primary_shows_its_part(self):
        # As the Windows program gives a monitor within the primary no window of its own: the
        # output shows the primary's picture at its place, in every mode. (sway shows the
        # primary's overlay surface over an output within it anyway, so this checks the picture
        # there, not which surface gave it; tests/screens/ checks the rule.)
        sway = h.Sway("within", [(800, 600, 0, 0), (320, 240, 20, 10)])
        try:
            for mode in (0, 1):
                with self.subTest(mode=mode):
                    self.check_frozen(sway, ["-monitors", mode],
                                      {"HEADLESS-1": (["--width", 800, "--height", 600], (0, 0)),
                                       "HEADLESS-2": (["--width", 800, "--height", 600], (20, 10))}, 100, lit=True)
        finally:
            sway.close()


class Scales(unittest.TestCase):
    def test_whole_and_fractional_scales(self):
        # The world in logical pixels, drawn in the output's own: outlines as many pixels wide
        # as the scale's whole factor, the glint's art enlarged by it.
        # name, mode, scale, the logical size
        cases = [
            ("scale 2", (800, 600), 2, (400, 300)),
            ("scale 1.5", (960, 720), 1.5, (640, 480)),
            ("scale 1.25", (1000, 750), 1.25, (800, 600)),
        ]
        ticks = 120
        for name, (w, hgt), scale, (lw, lh) in cases:
            with self.subTest(case=name):
                sway = h.Sway("scale", [(w, hgt, 0, 0)])
                program = None
                try:
                    sway.place("HEADLESS-1", w, hgt, 0, 0, scale=scale)
                    program = h.Program(sway, ["-seed", SEED, "-freeze-after", ticks, "-v"])
                    line = program.stdout_line(60)
                    self.assertIsNotNone(line, program.stderr_text())
                    world = h.world_line("--width", lw, "--height", lh, "--seed", SEED, "--ticks", ticks)
                    self.assertEqual(json.loads(line), world)
                    shot = sway.shot("HEADLESS-1")
                    sway.save_shot("HEADLESS-1", "scale-%s.png" % scale)
                    self.assertEqual(shot[:2], (w, hgt))
                    self.assertEqual(h.picture_faults(shot, world, scale=scale), [])
                    # The first bubble's outline is as wide as the whole factor: a run of its colour
                    # across the outline at the middle row.
                    left, top, right, bottom = world["bubbles"][0][:4]
                    row = h.physical((top + bottom) // 2, scale)
                    colour = h.rgb_of(world["bubbles"][0][10])
                    run = [x for x in range(0, h.physical(left, scale) + 6) if h.pixel(shot, x, row) == colour]
                    self.assertEqual(len(run), max(1, int(scale + 0.5)), (name, run))
                finally:
                    if program:
                        program.close()
                    sway.close()


class OutputsChanging(unittest.TestCase):
    def bubble_in_corner(self, compositor, name):
        lit = h.lit_pixels(compositor.shot(name), (0, 0, 80, 80))
        return len(lit) > 20

    def test_an_output_added_while_running_gets_its_own_world(self):
        sway = h.Sway("added", [(800, 600, 0, 0)])
        program = None
        try:
            program = h.Program(sway, ["-seed", SEED])
            self.assertTrue(h.wait_until(lambda: self.bubble_in_corner(sway, "HEADLESS-1"), 30))
            name = sway.create_output()
            sway.place(name, 640, 480, 800, 0)
            self.assertTrue(h.wait_until(lambda: self.bubble_in_corner(sway, name), 30),
                            "a bubble at the new output's corner")
            self.assertTrue(program.running())
        finally:
            if program:
                program.close()
            sway.close()

    def test_a_resized_output_lays_out_a_new_world(self):
        sway = h.Sway("resized", [(800, 600, 0, 0)])
        program = None
        try:
            program = h.Program(sway, ["-seed", SEED, "-freeze-after", 80])
            line = program.stdout_line(60)
            self.assertIsNotNone(line, program.stderr_text())
            self.assertGreater(json.loads(line)["spawnedCount"], 0)
            sway.place("HEADLESS-1", 640, 480, 0, 0)
            line = program.stdout_line(60)
            self.assertIsNotNone(line, program.stderr_text())
            world = json.loads(line)
            fresh = h.world_line("--width", 640, "--height", 480, "--seed", SEED, "--ticks", 0)
            world["tick"] = fresh["tick"]
            self.assertEqual(world, fresh, "a world of the new size, at its start")
            shot = sway.shot("HEADLESS-1")
            self.assertEqual(shot[:2], (640, 480))
            self.assertEqual(h.lit_pixels(shot), [], "the new world has no bubble yet")
        finally:
            if program:
                program.close()
            sway.close()

    def test_an_output_removed_while_running_leaves_the_others(self):
        # sway's headless outputs cannot be unplugged: a nested sway's outputs are windows of the
        # outer one, and closing such a window unplugs it.
        # With a keyboard on the seat, so that the surface that had it may go with its output.
        outer = h.Sway("outer", [(1600, 700, 0, 0)])
        inner = None
        program = None
        keyboard = None
        try:
            inner = h.Sway("inner", [(700, 500, 0, 0)], nested_in=outer)
            keyboard = h.KeyboardHolder(inner)
            second = inner.create_output()
            inner.place(second, 640, 480, 700, 0)
            program = h.Program(inner, ["-seed", SEED, "-v"])
            self.assertTrue(program.said("keyboard focus"), program.stderr_text())
            first = inner.names[0]
            self.assertTrue(h.wait_until(lambda: self.bubble_in_corner(inner, first), 30))
            # (A nested output's screenshot stays black while a keyboard is on the inner seat: the
            # program's frames on it are shown, as their callbacks say, but not in the shot.)
            self.assertTrue(program.said("screen 1: 640x480"), program.stderr_text())
            outer.msg('[title="wlroots - %s"]' % second, "kill")
            self.assertTrue(h.wait_until(lambda: second not in inner.output_names(), 20), "the output went")
            before = inner.shot(first)
            self.assertTrue(h.wait_until(lambda: inner.shot(first) != before, 20),
                            "the other goes on: " + "".join(program.err_lines))
            self.assertTrue(program.running(), program.stderr_text())
            # The surface that had the keyboard may have gone with its output: the others ask for
            # it again, and a key still ends the run.
            if any("the keyboard went with its output" in l for l in program.err_lines):
                self.assertTrue(h.wait_until(lambda: sum("keyboard focus" in l for l in program.err_lines) >= 2,
                                             20), program.stderr_text())
            h.key(inner, "Escape")
            self.assertEqual(program.wait(10), 0, program.stderr_text())
            self.assertIn("ends: a key was let go", program.stderr_text())
        finally:
            if program:
                program.close()
            if keyboard:
                keyboard.close()
            if inner:
                inner.close()
            outer.close()


class ToplevelsWithoutLayerShell(unittest.TestCase):
    def test_weston_gets_a_full_screen_toplevel(self):
        weston = h.Weston("weston", 800, 600)
        program = None
        try:
            program = h.Program(weston, ["-seed", SEED, "-v", "-freeze-after", 3])
            line = program.stdout_line(60)
            self.assertIsNotNone(line, "no frame: " + program.stderr_text() + weston.read_log())
            world = json.loads(line)
            self.assertEqual(world, h.world_line("--width", 800, "--height", 600, "--seed", SEED, "--ticks", 3))
        finally:
            if program:
                program.close()
            weston.close()
        self.assertIn("xdg-shell toplevel", program.stderr_text())


if __name__ == "__main__":
    unittest.main()
