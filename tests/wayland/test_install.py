"""cmake --install puts the program in bin/ and its manual in section 6, which shows the idle
daemon's line and the pairing with a locker; the component x11 (the X11 program's package)
leaves both out."""
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("PLOVATKY_BUILD_DIR", "")


class Install(unittest.TestCase):
    def test_program_and_manual(self):
        prefix = tempfile.mkdtemp(prefix="plovatky-wayland-install-")
        try:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, "--component", "x11"], check=True,
                           capture_output=True, timeout=120)
            self.assertFalse(os.path.exists(os.path.join(prefix, "bin", "plovatky-wayland")))
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True,
                           timeout=120)
            program = os.path.join(prefix, "bin", "plovatky-wayland")
            self.assertTrue(os.access(program, os.X_OK))
            usage = subprocess.run([program, "-help"], capture_output=True, timeout=20)
            self.assertEqual(usage.returncode, 0)
            self.assertIn(b"swayidle -w timeout 300 plovatky-wayland", usage.stdout)
            page = os.path.join(prefix, "share", "man", "man6", "plovatky-wayland.6")
            text = subprocess.run(["man", "-l", page], capture_output=True, timeout=30, check=True,
                                  env=dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING="")).stdout.decode()
            text = " ".join(text.split())
            self.assertIn("swayidle -w timeout 300 plovatky-wayland", text)
            self.assertIn("timeout 600 'swaylock -f'", text)
            self.assertIn("before-sleep 'swaylock -f'", text)
        finally:
            shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
