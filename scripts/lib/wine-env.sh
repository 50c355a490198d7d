# shellcheck shell=bash
# Sourced by the scripts that run Windows programs in a box of their own (scripts/run,
# scripts/bench, tools/crash-loop): the box is scripts/lib/wine_box.py, this only brings its
# variables into the calling shell.
#
#   wine_box_start DIR [WxH [OPTION...]]   a box kept in DIR; exports DISPLAY, WINEPREFIX and
#                                         Wine's settings, sets WINE_BOX_DIR and WINE_ENV_XVFB_PID
#                                         (the X server's pid); options as for wine_box.py --start:
#                                         --prefix PATH (a prefix kept there, not a clone),
#                                         --wine-defaults, --on-display, --heads WxH,WxH
#   wine_box_stop                          ends that box and removes DIR

wine_env_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_box_start() {
    local dir=$1 size=${2:-1024x768} vars
    shift $(($# < 2 ? $# : 2))
    vars=$(python3 "$wine_env_lib_dir/wine_box.py" --start "$dir" --size "$size" "$@") || return 1
    eval "$vars"
}

wine_box_stop() {
    [ -n "${WINE_BOX_DIR:-}" ] || return 0
    python3 "$wine_env_lib_dir/wine_box.py" --stop "$WINE_BOX_DIR"
    WINE_BOX_DIR=
}
