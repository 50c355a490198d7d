"""The Debian package: its files, its control fields and dependencies, the same bytes when made
again, the program running from a scratch root it was unpacked into with dpkg -x, and the
documented command, plovatky on the PATH, working where the package puts it."""
import glob
import gzip
import io
import os
import shutil
import subprocess
import sys
import tarfile
import unittest
import xml.etree.ElementTree as ET

import x11_harness as h

FILES = [
    "./", "./usr/", "./usr/bin/",
    "./usr/libexec/", "./usr/libexec/xscreensaver/", "./usr/libexec/xscreensaver/plovatky",
    "./usr/share/", "./usr/share/applications/", "./usr/share/applications/screensavers/",
    "./usr/share/applications/screensavers/plovatky.desktop",
    "./usr/share/doc/", "./usr/share/doc/plovatky/", "./usr/share/doc/plovatky/changelog.gz",
    "./usr/share/doc/plovatky/copyright",
    "./usr/share/man/", "./usr/share/man/man6/", "./usr/share/man/man6/plovatky.6.gz",
    "./usr/share/xscreensaver/", "./usr/share/xscreensaver/config/",
    "./usr/share/xscreensaver/config/plovatky.xml",
    # dpkg-deb puts the links last
    "./usr/bin/plovatky",
]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
COMMAND_TARGET = "../libexec/xscreensaver/plovatky"
SETTINGS = b"mode: one\nprograms:\\\n qix \\n\n"


def added(command):
    """SETTINGS after -add-to-xscreensaver of a program that runs as command."""
    return b"mode: one\nprograms:\\\n\t\t\t\t" + command + b"\t\t\t\t    \\n\\\n qix \\n\n"


# Runs argv in a root of its own, in a private mount namespace that ends with it: a tmpfs with
# the host's libraries and the package's bin and libexec folders where the package puts them,
# so that the program is where an installed one is. $1 the new root's mount point, $2 the
# unpacked package, $3 the HOME to bind, then argv.
INSTALLED = r"""
set -e
new=$1 package=$2 home=$3
shift 3
mount -t tmpfs -o mode=0755 plovatky-installed "$new"
mkdir -p "$new/usr/lib" "$new/usr/lib64" "$new/usr/bin" "$new/usr/libexec" "$new/proc" "$new/home/user"
ln -s usr/lib "$new/lib"
ln -s usr/lib64 "$new/lib64"
for d in usr/lib usr/lib64; do mount --bind -o ro "/$d" "$new/$d"; done
for d in usr/bin usr/libexec; do mount --bind -o ro "$package/$d" "$new/$d"; done
mount --bind "$home" "$new/home/user"
mount --rbind /proc "$new/proc"
chroot=$(command -v chroot)
exec env -i HOME=/home/user PATH=/usr/bin "$chroot" "$new" "$@"
"""


def the_deb():
    debs = glob.glob(os.path.join(os.environ["PLOVATKY_DEB_DIR"], "plovatky_*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


class Package(unittest.TestCase):
    def test_files_and_owners(self):
        listing = subprocess.run(["dpkg-deb", "-c", the_deb()], capture_output=True, text=True, check=True).stdout
        rows = [line.split(" -> ")[0].split() for line in listing.splitlines()]
        self.assertEqual([r[-1] for r in rows], FILES)
        self.assertTrue(all(r[1] == "root/root" for r in rows))
        modes = {r[-1]: r[0] for r in rows}
        self.assertEqual(modes["./usr/libexec/xscreensaver/plovatky"], "-rwxr-xr-x")
        self.assertEqual(modes["./usr/bin/plovatky"], "lrwxrwxrwx")
        self.assertIn("./usr/bin/plovatky -> " + COMMAND_TARGET + "\n", listing)
        self.assertEqual(modes["./usr/share/xscreensaver/config/plovatky.xml"], "-rw-r--r--")
        self.assertEqual(len({(r[3], r[4]) for r in rows}), 1, "one time for every file")

    def test_control(self):
        deb = the_deb()
        with open(os.path.join(SOURCE, "VERSION")) as f:
            version = f.read().split()[0]
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        self.assertEqual(os.path.basename(deb), "plovatky_%s_%s.deb" % (version, arch))
        self.assertEqual(field(deb, "Package"), "plovatky")
        self.assertEqual(field(deb, "Version"), version)
        depends = [d.split()[0] for d in field(deb, "Depends").split(", ")]
        for need in ["libc6", "libx11-6", "libxft2", "libfontconfig1", "libstdc++6", "fonts-dejavu-core"]:
            self.assertIn(need, depends)
        self.assertEqual(field(deb, "Recommends"), "xscreensaver")

    def test_lintian_finds_no_error_and_no_warning(self):
        # Debian's package checker, every check on (experimental, pedantic, information), as
        # the unprivileged user on a copy it can read.
        work = h.temp_dir("lintian")
        try:
            h.open_to_everyone(work)
            deb = os.path.join(work, os.path.basename(the_deb()))
            shutil.copy(the_deb(), deb)
            os.chmod(deb, 0o644)
            home = h.nobody_home(work)
            result = subprocess.run(h.as_nobody(["lintian", "-EvIL", "+pedantic", deb], home, ""),
                                    capture_output=True, text=True, timeout=300)
            sys.stderr.write("lintian -EvIL +pedantic:\n" + result.stdout)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
            self.assertEqual([t for t in tags if t[:2] in ("E:", "W:")], [], result.stdout)
            # What is left, and why: the program is built with the project's own flags, not
            # with those dpkg-buildflags gives a package built by Debian's tools.
            self.assertLessEqual({t.split()[2] for t in tags}, {"hardening-no-bindnow", "hardening-no-fortify-functions"},
                                 result.stdout)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_made_again_the_same(self):
        out = h.temp_dir("deb")
        try:
            build = os.path.dirname(os.environ["PLOVATKY_DEB_DIR"].rstrip("/"))
            version = field(the_deb(), "Version")
            # The time the package was made with: that of its files.
            tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", the_deb()], capture_output=True, check=True).stdout
            stamp = tarfile.open(fileobj=io.BytesIO(tar)).getmembers()[0].mtime
            subprocess.run(["python3", os.path.join(SOURCE, "x11", "package", "make_deb.py"), "--build", build,
                            "--version", version, "--source", SOURCE, "--out", out], check=True,
                           capture_output=True, timeout=120, env=dict(os.environ, SOURCE_DATE_EPOCH=str(stamp)))
            again = glob.glob(os.path.join(out, "*.deb"))[0]
            with open(the_deb(), "rb") as a, open(again, "rb") as b:
                self.assertEqual(a.read(), b.read())
        finally:
            shutil.rmtree(out, ignore_errors=True)

    def test_same_bytes_from_another_folder(self):
        # The sources as a clone holds them, at two other paths with other file times, built
        # as scripts/package builds: the same package.
        work = h.temp_dir("clones")
        try:
            files = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
                                    "--exclude-standard"], capture_output=True, check=True).stdout.split(b"\0")
            stamp = subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"], capture_output=True,
                                   text=True, check=True).stdout.strip()
            debs = []
            for i, where in enumerate(["one/clone", "another/clone/deeper"]):
                copy = os.path.join(work, where)
                for name in filter(None, (f.decode() for f in files)):
                    source = os.path.join(SOURCE, name)
                    if os.path.isfile(source):
                        os.makedirs(os.path.dirname(os.path.join(copy, name)), exist_ok=True)
                        shutil.copy2(source, os.path.join(copy, name))
                        os.utime(os.path.join(copy, name), (1e9 + i * 1e6, 1e9 + i * 1e6))
                out = subprocess.run([os.path.join(copy, "x11/package/build_deb.sh"), copy,
                                      os.path.join(work, "build%d" % i), os.path.join(work, "deb%d" % i)],
                                     capture_output=True, text=True, timeout=600,
                                     env=dict(os.environ, SOURCE_DATE_EPOCH=stamp))
                self.assertEqual(out.returncode, 0, out.stderr)
                debs.append(out.stdout.strip())
            self.assertEqual(os.path.basename(debs[0]), os.path.basename(debs[1]))
            with open(debs[0], "rb") as a, open(debs[1], "rb") as b:
                self.assertEqual(a.read(), b.read(), "the package differs between two folders")
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_runs_from_a_scratch_root(self):
        root = h.temp_dir("root")
        server = h.XServer("640x480")
        try:
            subprocess.run(["dpkg", "-x", the_deb(), root], check=True)
            program = os.path.join(root, "usr/libexec/xscreensaver/plovatky")
            env = server.env()
            result = h.run([program, "--root", "--seed", "9", "--trace-ticks", "120"], env)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, h.trace("--width", 640, "--height", 480, "--seed", 9, "--ticks", 120))
            form = ET.parse(os.path.join(root, "usr/share/xscreensaver/config/plovatky.xml")).getroot()
            self.assertEqual(form.get("name"), "plovatky")
            self.assertEqual(form.find("command").get("arg"), "--root")
            numbers = {n.get("id"): n for n in form.findall("number")}
            self.assertEqual({k: numbers[k].get("default") for k in numbers},
                             {"count": "32", "diameter": "50", "flashes": "0"})
            self.assertEqual((numbers["count"].get("low"), numbers["count"].get("high")), ("0", "32"))
            self.assertIn("Počet", numbers["count"].get("_label"))
            self.assertIn("Průměr", numbers["diameter"].get("_label"))
            self.assertIn("Záblesky", numbers["flashes"].get("_label"))
            for n in numbers.values():
                option = n.get("arg").split()[0]
                self.assertEqual(h.run([program, "-root", option, n.get("default"), "-trace-ticks", "1"],
                                       env).returncode, 0, option)
            with gzip.open(os.path.join(root, "usr/share/man/man6/plovatky.6.gz"), "rt") as page:
                self.assertTrue(page.read().startswith(".TH PLOVATKY 6"))
            # The documented command, through the link: the program the link leads to.
            command = os.path.join(root, "usr/bin/plovatky")
            self.assertEqual(os.readlink(command), COMMAND_TARGET)
            shown = h.run([command, "--help"], env)
            self.assertEqual(shown.returncode, 0, shown.stderr)
            self.assertIn(b"plovatky -add-to-xscreensaver", shown.stdout)
            home = os.path.join(root, "home")
            os.mkdir(home)
            with open(os.path.join(home, ".xscreensaver"), "wb") as f:
                f.write(SETTINGS)
            result = h.run([command, "-add-to-xscreensaver"], dict(env, HOME=home))
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(home, ".xscreensaver"), "rb") as f:
                self.assertEqual(f.read(), added(program.encode() + b" --root"))
        finally:
            server.close()
            shutil.rmtree(root, ignore_errors=True)

    def test_installed_command(self):
        # plovatky -add-to-xscreensaver where the package puts it: the bare name, which the
        # daemon finds among its hacks, whether started through the link or as the hack.
        work = h.temp_dir("installed")
        try:
            package = os.path.join(work, "package")
            subprocess.run(["dpkg", "-x", the_deb(), package], check=True)
            for argv in (["plovatky"], ["/usr/bin/plovatky"], ["/usr/libexec/xscreensaver/plovatky"]):
                with self.subTest(argv=argv):
                    home = os.path.join(work, "home")
                    shutil.rmtree(home, ignore_errors=True)
                    os.mkdir(home)
                    with open(os.path.join(home, ".xscreensaver"), "wb") as f:
                        f.write(SETTINGS)
                    new_root = os.path.join(work, "root")
                    os.makedirs(new_root, exist_ok=True)
                    result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", INSTALLED,
                                             "sh", new_root, package, home] + argv + ["-add-to-xscreensaver"],
                                            capture_output=True, timeout=30)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIn(b"added", result.stdout)
                    self.assertEqual(os.listdir(new_root), [], "the new root's mounts outlived it")
                    with open(os.path.join(home, ".xscreensaver"), "rb") as f:
                        self.assertEqual(f.read(), added(b"plovatky --root"))
        finally:
            new_root = os.path.join(work, "root")
            if os.path.isdir(new_root) and (os.path.ismount(new_root) or os.listdir(new_root)):
                raise RuntimeError("left in place, something is mounted on " + new_root)
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
