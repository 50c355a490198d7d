"""The Wayland program's Debian package: its files, its control fields and dependencies, no
error or warning from lintian, and the same bytes when made again."""
import glob
import io
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

import wayland_harness as h

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FILES = [
    "./", "./usr/", "./usr/bin/", "./usr/bin/plovatky-wayland", "./usr/share/", "./usr/share/doc/",
    "./usr/share/doc/plovatky-wayland/", "./usr/share/doc/plovatky-wayland/changelog.gz",
    "./usr/share/doc/plovatky-wayland/copyright", "./usr/share/man/", "./usr/share/man/man6/",
    "./usr/share/man/man6/plovatky-wayland.6.gz",
]


def the_deb():
    debs = glob.glob(os.path.join(os.environ["PLOVATKY_BUILD_DIR"], "deb", "plovatky-wayland_*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


class Package(unittest.TestCase):
    def test_files_and_control(self):
        listing = subprocess.run(["dpkg-deb", "-c", the_deb()], capture_output=True, text=True, check=True).stdout
        rows = [line.split() for line in listing.splitlines()]
        self.assertEqual([r[-1] for r in rows], FILES)
        self.assertTrue(all(r[1] == "root/root" for r in rows))
        self.assertEqual({r[-1]: r[0] for r in rows}["./usr/bin/plovatky-wayland"], "-rwxr-xr-x")
        deb = the_deb()
        with open(os.path.join(SOURCE, "VERSION")) as f:
            version = f.read().split()[0]
        self.assertEqual(field(deb, "Package"), "plovatky-wayland")
        self.assertEqual(field(deb, "Source"), "plovatky")
        self.assertEqual(field(deb, "Version"), version)
        depends = [d.split()[0] for d in field(deb, "Depends").split(", ")]
        for need in ["libc6", "libwayland-client0", "libxkbcommon0", "libfreetype6", "libfontconfig1",
                     "fonts-dejavu-core"]:
            self.assertIn(need, depends)

    def test_lintian_finds_nothing(self):
        work = tempfile.mkdtemp(prefix="plovatky-wayland-lintian-")
        try:
            os.chmod(work, 0o755)
            deb = os.path.join(work, os.path.basename(the_deb()))
            shutil.copy(the_deb(), deb)
            os.chmod(deb, 0o644)
            result = subprocess.run(h.as_nobody(["lintian", "-EvIL", "+pedantic", deb], dict(HOME=work, PATH="/usr/bin:/bin")),
                                    capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
            self.assertEqual(tags, [], result.stdout)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_made_again_the_same(self):
        out = tempfile.mkdtemp(prefix="plovatky-wayland-deb-")
        try:
            tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", the_deb()], capture_output=True, check=True).stdout
            stamp = tarfile.open(fileobj=io.BytesIO(tar)).getmembers()[0].mtime
            subprocess.run(["python3", os.path.join(SOURCE, "x11", "package", "make_deb.py"), "--package",
                            "plovatky-wayland", "--build", os.environ["PLOVATKY_BUILD_DIR"], "--version",
                            field(the_deb(), "Version"), "--source", SOURCE, "--out", out], check=True,
                           capture_output=True, timeout=120, env=dict(os.environ, SOURCE_DATE_EPOCH=str(stamp)))
            with open(the_deb(), "rb") as a, open(glob.glob(os.path.join(out, "*.deb"))[0], "rb") as b:
                self.assertEqual(a.read(), b.read())
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
