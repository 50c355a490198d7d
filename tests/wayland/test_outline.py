"""The one-pixel outline the Wayland program draws against X's XDrawArc on a real Xvfb: the same
pixels for every circle of diameter 1 to 130 but three, where the program sets four pixels
otherwise (3 and 6: X fills the corners between the straight runs, 30: the program adds one
pixel at each point of slope 1)."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
import x11_harness  # noqa: E402

COMPARE = os.environ.get("PLOVATKY_OUTLINE_AGAINST_X", "")
KNOWN = {3: 4, 6: 4, 30: 4}


class OutlineAgainstX(unittest.TestCase):
    def test_circles_as_xdrawarc(self):
        server = x11_harness.XServer("320x240")
        try:
            result = subprocess.run([COMPARE], env=server.env(), capture_output=True, timeout=60, check=True)
        finally:
            server.close()
        differing = {}
        for line in result.stdout.decode().splitlines():
            diameter, count, _ = (int(v) for v in line.split())
            differing[diameter] = count
        self.assertEqual(differing, KNOWN)


if __name__ == "__main__":
    unittest.main()
