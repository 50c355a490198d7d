# Sourced by the scripts: the virtual X screens and Wine prefixes the Windows programs run in.
#
# A "box" is one private environment: its own Xvfb, its own prefix (linked from a warm
# template, so making one costs a fraction of a second instead of a wineboot) and its own
# persistent wineserver. Nothing started in one box can see or disturb another, or any other
# Wine program on the machine.
#
#   wine_env_vars PREFIX              exports WINEPREFIX and the Wine settings for it
#   wine_template_ensure TEMPLATE     makes the template prefix once (safe to call concurrently)
#   wine_box_start DIR [WxH]          a box in DIR: exports DISPLAY and WINEPREFIX
#   wine_box_stop                     ends the box of this shell and removes its directory
#   wine_env_start PREFIX [WxH]       one screen and a kept prefix at PREFIX (scripts/run)
#   wine_env_stop                     stops what wine_env_start started

wine_env_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_env_top=$(cd "$wine_env_lib_dir/../.." && pwd)

# Where the template lives unless PLOVATKY_WINE_TEMPLATE names another.
wine_template_default() {
    echo "${PLOVATKY_WINE_TEMPLATE:-$wine_env_top/build/windows/wine-template}"
}

wine_env_vars() {
    export WINEPREFIX="$1"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win32
    # A Czech locale gives Wine the ANSI code page 1250, as on a Czech Windows.
    export LANG=cs_CZ.UTF-8 LC_ALL=cs_CZ.UTF-8
}

# wine_xvfb_start WxH: a new Xvfb; exports DISPLAY and sets WINE_ENV_XVFB_PID.
wine_xvfb_start() {
    local size=$1 numberFile i
    # Xvfb picks a free display itself and names it on the descriptor once it is ready:
    # a number taken by another server (its lock file hidden from us, say, in a chroot
    # sharing the abstract socket names) is then never chosen.
    numberFile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX") || return 1
    # -noreset: otherwise the server resets whenever its last client leaves,
    # and pointer positions set by the tests are lost.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp \
        3>"$numberFile" </dev/null >/dev/null 2>&1 &
    WINE_ENV_XVFB_PID=$!
    for i in $(seq 400); do
        [ -s "$numberFile" ] && break
        kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
        sleep 0.025
    done
    if [ ! -s "$numberFile" ]; then
        echo "wine-env: the virtual X screen did not start" >&2
        rm -f "$numberFile"
        kill "$WINE_ENV_XVFB_PID" 2>/dev/null
        WINE_ENV_XVFB_PID=
        return 1
    fi
    export DISPLAY=":$(tr -dc '0-9' < "$numberFile")"
    rm -f "$numberFile"
}

wine_xvfb_stop() {
    if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
        kill "$WINE_ENV_XVFB_PID" 2>/dev/null
        wait "$WINE_ENV_XVFB_PID" 2>/dev/null
        WINE_ENV_XVFB_PID=
    fi
}

# Settings every prefix of the tests carries; needs a running wineserver for WINEPREFIX.
wine_prefix_settings() {
    # A crash must end the program at once instead of waiting in a dialog.
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
    timeout 60 wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
        </dev/null >/dev/null 2>&1
    # There is no window manager on these screens. Left managed, every window with a caption
    # that Wine hides or destroys waits 2 s for a manager to withdraw it first.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        </dev/null >/dev/null 2>&1
    return 0
}

# wine_template_ensure TEMPLATE: an initialised, idle prefix with the test settings, made once.
# Concurrent callers wait for the first; a half-made template (an interrupted run) is made again.
wine_template_ensure() {
    local template=$1
    [ -f "$template/.plovatky-ready" ] && return 0
    mkdir -p "$(dirname "$template")"
    (
        flock 8
        [ -f "$template/.plovatky-ready" ] && exit 0
        rm -rf "$template"
        wine_env_vars "$template"
        # Its own screen: wineboot may open windows, and no one else's screen is touched.
        wine_xvfb_start 640x480 || exit 1
        timeout 300 wine wineboot -i </dev/null >/dev/null 2>&1
        wine_prefix_settings
        # The server saves the registry when it ends, after the last program has gone.
        timeout 60 wineserver -w </dev/null >/dev/null 2>&1
        wine_xvfb_stop
        [ -f "$template/system.reg" ] && [ -f "$template/user.reg" ] || exit 1
        touch "$template/.plovatky-ready"
    ) 8>"$template.lock"
}

# wine_prefix_clone TEMPLATE PREFIX: a prefix of its own from the template. Wine's program,
# library and data files are shared as hard links (nothing rewrites them in place); every
# other file (the registry, the .ini files, the manifests) is a real copy, as programs and
# the server rewrite those.
wine_prefix_clone() {
    local template=$1 prefix=$2
    rm -rf "$prefix"
    cp -al "$template" "$prefix" || return 1
    rm -f "$prefix/.plovatky-ready"
    (
        cd "$template" || exit 1
        find . -type f ! -name .plovatky-ready \
            ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' ! -iname '*.sys' ! -iname '*.nls' \
            ! -iname '*.ttf' ! -iname '*.ocx' ! -iname '*.acm' ! -iname '*.cpl' ! -iname '*.ax' \
            ! -iname '*.tlb' ! -iname '*.vxd' -print0 |
            xargs -0 -r cp --parents --remove-destination -p -t "$prefix"
    )
}

# wine_box_start DIR [WxH]: a screen, a prefix cloned from the template and a warm server.
wine_box_start() {
    local dir=$1 size=${2:-1024x768} template
    template=$(wine_template_default)
    wine_template_ensure "$template" || { echo "wine-env: the template prefix could not be made" >&2; return 1; }
    mkdir -p "$dir"
    WINE_BOX_DIR=$(cd "$dir" && pwd)
    wine_prefix_clone "$template" "$WINE_BOX_DIR/prefix" || return 1
    wine_env_vars "$WINE_BOX_DIR/prefix"
    export PLOVATKY_WINE_TEMPLATE="$template"
    wine_xvfb_start "$size" || return 1
    # Wine's services must not inherit the caller's pipes, or a test runner waits on them forever.
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1
    # Starts the prefix's services now, so that the first test program starts warm.
    timeout 120 wine wineboot </dev/null >/dev/null 2>&1
    return 0
}

wine_box_stop() {
    if [ -n "${WINE_BOX_DIR:-}" ]; then
        WINEPREFIX="$WINE_BOX_DIR/prefix" timeout 30 wineserver -k </dev/null >/dev/null 2>&1
        WINEPREFIX="$WINE_BOX_DIR/prefix" timeout 30 wineserver -w </dev/null >/dev/null 2>&1
    fi
    wine_xvfb_stop
    if [ -n "${WINE_BOX_DIR:-}" ]; then
        rm -rf "$WINE_BOX_DIR"
        WINE_BOX_DIR=
    fi
    return 0
}

# For scripts/run: the user's display (WINE_ENV_KEEP_DISPLAY) or a virtual one, and a
# prefix kept between runs.
wine_env_start() {
    local prefix=$1 size=${2:-1024x768}
    mkdir -p "$(dirname "$prefix")"
    wine_env_vars "$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"
    if [ -z "${WINE_ENV_KEEP_DISPLAY:-}" ]; then
        wine_xvfb_start "$size" || return 1
    fi
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        timeout 300 wine wineboot -i </dev/null >/dev/null 2>&1
    else
        timeout 120 wine wineboot </dev/null >/dev/null 2>&1
    fi
    wine_prefix_settings
}

wine_env_stop() {
    timeout 30 wineserver -k </dev/null >/dev/null 2>&1
    timeout 30 wineserver -w </dev/null >/dev/null 2>&1
    wine_xvfb_stop
    return 0
}
