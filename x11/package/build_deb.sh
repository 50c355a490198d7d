#!/usr/bin/env bash
# Builds the X11 program (or, with PACKAGE plovatky-wayland, the Wayland program) in Release with
# no source or build folder in it, and its Debian package from that build:
#   build_deb.sh SOURCE_DIR BUILD_DIR OUT_DIR [PACKAGE]
# Prints the package's path. The same commit gives the same bytes from any folder.
set -euo pipefail
source=$(cd "$1" && pwd)
mkdir -p "$2"
build=$(cd "$2" && pwd)
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$source/= -ffile-prefix-map=$build/=" >/dev/null
package=${4:-plovatky}
target=plovatky
[ "$package" = plovatky-wayland ] && target=plovatky-wayland
cmake --build "$build" -j "${PACKAGE_JOBS:-4}" --target "$target" >/dev/null
python3 "$source/x11/package/make_deb.py" --build "$build" --version "$(head -n1 "$source/VERSION")" \
    --source "$source" --out "$3" --package "$package"
