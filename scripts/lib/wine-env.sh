# Sourced by the scripts: starts and stops what the Windows programs need here,
# a virtual X screen and a persistent wineserver with an initialised prefix.
#   wine_env_start PREFIX [WIDTHxHEIGHT]   exports DISPLAY, WINEPREFIX and the Wine settings
#   wine_env_stop                          stops what wine_env_start started

wine_env_vars() {
    export WINEPREFIX="$1"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win32
    # A Czech locale gives Wine the ANSI code page 1250, as on a Czech Windows.
    export LANG=cs_CZ.UTF-8 LC_ALL=cs_CZ.UTF-8
}

wine_env_start() {
    local prefix=$1 size=${2:-1024x768}
    mkdir -p "$(dirname "$prefix")"
    wine_env_vars "$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"

    if [ -z "${WINE_ENV_KEEP_DISPLAY:-}" ]; then
        # Xvfb picks a free display itself and names it on the descriptor once it is ready:
        # a number taken by another server (its lock file hidden from us, say, in a chroot
        # sharing the abstract socket names) is then never chosen.
        local numberFile
        numberFile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX") || return 1
        # -noreset: otherwise the server resets whenever its last client leaves,
        # and pointer positions set by the tests are lost.
        Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp \
            3>"$numberFile" </dev/null >/dev/null 2>&1 &
        WINE_ENV_XVFB_PID=$!
        local i
        for i in $(seq 200); do
            [ -s "$numberFile" ] && break
            kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        if [ ! -s "$numberFile" ]; then
            echo "wine-env: the virtual X screen did not start" >&2
            rm -f "$numberFile"
            return 1
        fi
        export DISPLAY=":$(tr -dc '0-9' < "$numberFile")"
        rm -f "$numberFile"
    fi

    # Wine's services must not inherit the caller's pipes, or a test runner waits on them forever.
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        timeout 300 wine wineboot -i </dev/null >/dev/null 2>&1
    else
        timeout 120 wine wineboot </dev/null >/dev/null 2>&1
    fi
    # A crash must end the program at once instead of waiting in a dialog.
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
    timeout 60 wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
        </dev/null >/dev/null 2>&1
    return 0
}

wine_env_stop() {
    timeout 30 wineserver -k </dev/null >/dev/null 2>&1
    timeout 30 wineserver -w </dev/null >/dev/null 2>&1
    if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
        kill "$WINE_ENV_XVFB_PID" 2>/dev/null
        wait "$WINE_ENV_XVFB_PID" 2>/dev/null
        WINE_ENV_XVFB_PID=
    fi
    return 0
}
