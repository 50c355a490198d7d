#!/usr/bin/env bash
# Checks that a release can be checked by anyone: the sources, copied to another path with
# other file times and built again in a folder of their own, give a program file, installer,
# zip and SHA256SUMS byte for byte the same as the build at hand.
#   check_reproducible.sh SOURCE_DIR BUILD_DIR      (BUILD_DIR: a built windows preset)
# Exit 0 when all are equal; otherwise names what differs.
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work="$build/reproducible"
copy="$work/another-clone-at-another-path"
rm -rf "$work"
mkdir -p "$copy"

# The files a clone would hold: tracked ones and new ones not ignored, as they are now.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r cp --parents -t "$copy" 2>/dev/null) || true
    # Files deleted but not yet committed are listed and missing: nothing to copy.
    stamp=$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)
else
    (cd "$source" && tar --exclude=./build -cf - .) | (cd "$copy" && tar -xf -)
    stamp=
fi
# Other times on every source file than the build at hand saw.
find "$copy" -exec touch -h -d '2001-02-03 04:05:06' {} +
# The archive's time, the same for both: from the commit, which the copy lacks.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-${stamp:-315532800}}

jobs=${PLOVATKY_REPRODUCIBLE_JOBS:-4}
(cd "$copy" && cmake --preset windows >"$work/configure.log" 2>&1) ||
    { tail -30 "$work/configure.log"; exit 1; }
(cd "$copy" && cmake --build --preset windows -j "$jobs" --target plovatky-package >"$work/build.log" 2>&1) ||
    { tail -30 "$work/build.log"; exit 1; }

# The package of the build at hand, made again with the same time.
first="$work/first"
python3 "$source/install/make_package.py" --scr "$build/plovatky.scr" --setup "$build/plovatky-setup.exe" \
    --text "$source/install/ctimne.txt" --version "$(head -n1 "$source/VERSION")" --source "$source" --out "$first"
cp "$build/plovatky.scr" "$first/plovatky.scr"
second="$work/second"
mkdir -p "$second"
cp "$copy/build/windows/package/"* "$second/"
cp "$copy/build/windows/plovatky.scr" "$second/plovatky.scr"

status=0
for file in plovatky.scr plovatky-setup.exe plovatky.zip SHA256SUMS; do
    if cmp -s "$first/$file" "$second/$file"; then
        printf 'same: %s (%s bytes, sha256 %s)\n' "$file" "$(stat -c %s "$first/$file")" \
            "$(sha256sum < "$first/$file" | cut -c1-64)"
    else
        printf 'DIFFERENT: %s: %s bytes in %s, %s bytes in %s\n' "$file" "$(stat -c %s "$first/$file")" \
            "$build" "$(stat -c %s "$second/$file")" "$copy/build/windows"
        cmp -l "$first/$file" "$second/$file" 2>/dev/null | head -5 || true
        status=1
    fi
done
echo "sources: $source and $copy"
cat "$first/SHA256SUMS"
[ "$status" -eq 0 ] && rm -rf "$copy"
exit "$status"
