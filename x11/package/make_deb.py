#!/usr/bin/env python3
"""Makes a Debian package of a built native tree: plovatky_<VERSION>_<arch>.deb, the X11 program
(the hack, its link on the PATH, its form, MATE's theme, its man page), or
plovatky-wayland_<VERSION>_<arch>.deb, the Wayland program and its man page. Each is its
install component installed under /usr into a staging folder, the man page compressed, the
dependencies from the program's libraries, and every file's owner, mode and time fixed, so that
the same commit gives the same bytes.
  make_deb.py --build BUILD_DIR --version V --source SOURCE_DIR --out OUT_DIR [--package NAME]
The time is $SOURCE_DATE_EPOCH, else the last commit's. Prints the package's path."""
import argparse
import gzip
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAINTAINER = "Autoři spořiče Plovatky <plovatky@example.org>"
SOURCE_PACKAGE = "plovatky"
# name: install component, the program, its man page, what it recommends, its description.
PACKAGES = {
    "plovatky": dict(component="x11", program="usr/libexec/xscreensaver/plovatky",
                     man="usr/share/man/man6/plovatky.6", recommends="xscreensaver", description="""\
Description: coloured bubbles drifting over a black screen (XScreenSaver hack)
 Up to 32 coloured bubbles, each a thin circle with a white glint, enter one
 after another at the top-left corner, glide, bounce off the edges, dodge each
 other and may flash white after a dodge. The same saver as the Windows
 program Plovatky, for XScreenSaver; the command plovatky -add-to-xscreensaver
 adds it to the list in ~/.xscreensaver.
"""),
    "plovatky-wayland": dict(component="wayland", program="usr/bin/plovatky-wayland",
                             man="usr/share/man/man6/plovatky-wayland.6", recommends="swayidle", description="""\
Description: coloured bubbles drifting over a black screen (Wayland saver)
 Up to 32 coloured bubbles, each a thin circle with a white glint, enter one
 after another at the top-left corner, glide, bounce off the edges, dodge each
 other and may flash white after a dodge. The same saver as the Windows
 program Plovatky, for Wayland compositors: the session's idle daemon starts
 it, e.g. swayidle -w timeout 300 plovatky-wayland.
"""),
}


def epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True)
    return int(out.stdout.strip()) if out.returncode == 0 and out.stdout.strip() else 315532800


def install(build, root, package):
    env = dict(os.environ, DESTDIR=root)
    subprocess.run(["cmake", "--install", build, "--component", package["component"], "--prefix", "/usr", "--strip"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    # Man pages go compressed, with no name or time in the gzip header.
    page = os.path.join(root, package["man"])
    with open(page, "rb") as f:
        gzip_file(page + ".gz", f.read())
    os.remove(page)


def gzip_file(path, text):
    """path as gzip at the highest level, with no name or time in the header."""
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as z:
            z.write(text)


# What Debian's policy asks of every package (lintian checks it): the copyright and, for a
# package that is its own source, its changelog, both under /usr/share/doc; a control file of
# the files' sums; and no compiler notes left in the program.
def write_docs(root, name, version, stamp):
    doc = os.path.join(root, "usr/share/doc", name)
    os.makedirs(doc)
    with open(os.path.join(doc, "copyright"), "w", encoding="utf-8") as f:
        f.write("Plovatky, a screen saver of coloured bubbles\n\nCopyright: © 2026 Autoři spořiče Plovatky\n")
    changelog = ("%s (%s) unstable; urgency=medium\n\n  * Plovatky %s.\n\n -- %s  %s\n"
                 % (SOURCE_PACKAGE, version, version, MAINTAINER, time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(stamp))))
    gzip_file(os.path.join(doc, "changelog.gz"), changelog.encode("utf-8"))


def remove_compiler_notes(root, package):
    subprocess.run(["objcopy", "--remove-section=.comment", os.path.join(root, package["program"])], check=True)


def write_md5sums(root):
    lines = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d != "DEBIAN")
        for name in sorted(files):
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    lines.append("%s  %s\n" % (hashlib.md5(f.read()).hexdigest(), os.path.relpath(path, root)))
    with open(os.path.join(root, "DEBIAN", "md5sums"), "w") as f:
        f.write("".join(sorted(lines, key=lambda line: line[34:])))


def shlib_depends(root, name, package):
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "debian"))
        with open(os.path.join(work, "debian", "control"), "w") as f:
            f.write("Source: %s\n\nPackage: %s\nArchitecture: any\n" % (SOURCE_PACKAGE, name))
        out = subprocess.run(["dpkg-shlibdeps", "-O", os.path.join(root, package["program"])], cwd=work, check=True,
                             capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("shlibs:Depends="):
            return line.split("=", 1)[1]
    raise SystemExit("make_deb: dpkg-shlibdeps gave no dependencies")


def installed_size(root):
    total = 0
    for folder, _, files in os.walk(root):
        for name in files:
            total += (os.lstat(os.path.join(folder, name)).st_size + 1023) // 1024
    return total


def write_control(root, name, package, version, arch):
    os.mkdir(os.path.join(root, "DEBIAN"))
    depends = shlib_depends(root, name, package) + ", fonts-dejavu-core"
    source = "" if name == SOURCE_PACKAGE else "Source: %s\n" % SOURCE_PACKAGE
    control = (
        "Package: %s\n" % name + source +
        "Version: %s\n"
        "Architecture: %s\n"
        "Maintainer: %s\n"
        "Installed-Size: %d\n"
        "Depends: %s\n"
        "Recommends: %s\n"
        "Section: x11\n"
        "Priority: optional\n" % (version, arch, MAINTAINER, installed_size(root), depends, package["recommends"])
    ) + package["description"]
    with open(os.path.join(root, "DEBIAN", "control"), "w", encoding="utf-8") as f:
        f.write(control)


def fix_modes_and_times(root, program, stamp):
    for folder, dirs, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue  # a link has no mode of its own: chmod would change the program's
            os.chmod(path, 0o755 if path.endswith(program) else 0o644)
        for name in dirs:
            os.chmod(os.path.join(folder, name), 0o755)
    os.chmod(root, 0o755)
    for folder, dirs, files in os.walk(root, topdown=False):
        for name in files + dirs:
            os.utime(os.path.join(folder, name), (stamp, stamp), follow_symlinks=False)
    os.utime(root, (stamp, stamp))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--package", default=SOURCE_PACKAGE, choices=sorted(PACKAGES))
    a = p.parse_args()
    package = PACKAGES[a.package]
    stamp = epoch(a.source)
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()
    os.makedirs(a.out, exist_ok=True)
    root = os.path.join(a.out, "root-" + a.package)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    install(a.build, root, package)
    write_docs(root, a.package, a.version, stamp)
    remove_compiler_notes(root, package)
    write_control(root, a.package, package, a.version, arch)
    write_md5sums(root)
    fix_modes_and_times(root, package["program"], stamp)
    deb = os.path.join(a.out, "%s_%s_%s.deb" % (a.package, a.version, arch))
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(stamp))
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, deb], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    shutil.rmtree(root)
    print(deb)


if __name__ == "__main__":
    sys.exit(main())
