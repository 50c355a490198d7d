#!/usr/bin/env python3
"""Makes what is handed out, from the built program file and installer, in one folder:

    plovatky-setup.exe   the installer, as built
    plovatky.zip         plovatky.scr and ČTIMNE.txt, for installing by hand
    SHA256SUMS           the SHA-256 sums of both

Every byte depends on the inputs alone: the archive's entries come in a fixed order with the
time of the last commit (SOURCE_DATE_EPOCH when set), MS-DOS attributes and no extra fields.

    make_package.py --scr plovatky.scr --setup plovatky-setup.exe --text ctimne.txt
                    --version 0.1.0 --source SOURCE_DIR --out DIR
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import time
import zipfile

# The earliest time a zip archive can hold, for sources outside git with no SOURCE_DATE_EPOCH.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def source_time(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True,
                             timeout=60, stdin=subprocess.DEVNULL)
    except OSError:
        return ZIP_EPOCH
    text = out.stdout.strip()
    return int(text) if out.returncode == 0 and text.isdigit() else ZIP_EPOCH


def readme(template, version):
    """UTF-8 with a byte-order mark and CRLF line ends: Notepad on every Windows, whatever its
    code page, then shows the Czech text as written."""
    with open(template, encoding="utf-8") as f:
        text = f.read().replace("@VERSION@", version)
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def write_zip(target, stamp, entries):
    # Python's zipfile flags the UTF-8 name ČTIMNE.txt as such, so that Windows shows it right.
    with zipfile.ZipFile(target, "w") as archive:
        for name, data in entries:
            entry = zipfile.ZipInfo(name, time.gmtime(max(stamp, ZIP_EPOCH))[:6])
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0  # MS-DOS attributes, as Windows writes them
            entry.external_attr = 0
            archive.writestr(entry, data, compresslevel=9)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--scr", "--setup", "--text", "--version", "--source", "--out"):
        parser.add_argument(option, required=True)
    a = parser.parse_args()

    os.makedirs(a.out, exist_ok=True)
    setup = os.path.join(a.out, "plovatky-setup.exe")
    archive = os.path.join(a.out, "plovatky.zip")
    shutil.copyfile(a.setup, setup)
    with open(a.scr, "rb") as f:
        program = f.read()
    write_zip(archive, source_time(a.source), [("plovatky.scr", program), ("ČTIMNE.txt", readme(a.text, a.version))])
    lines = []
    for path in (setup, archive):
        with open(path, "rb") as f:
            lines.append("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(), os.path.basename(path)))
    with open(os.path.join(a.out, "SHA256SUMS"), "w", newline="\n") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
