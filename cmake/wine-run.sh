#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, with a Wine prefix of the build's own:
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]   runs PROGRAM; its output and exit status are the program's
#   wine-run.sh PREFIX --start                 keeps one Wine server running for the runs that follow
#   wine-run.sh PREFIX --stop                  stops it
# The prefix is made on first use (a few seconds); one run makes it while others wait.
# Wine's own diagnostics are off, so that a run's output is the program's alone.
# Wine names the build machine's files, and writes to a terminal, in the character set
# of the Unix locale; the tests' files have Japanese names in UTF-8, which a C locale
# (no LANG at all, as under a bare CI environment) cannot name.  So Wine always runs
# under the UTF-8 locale every system has, whatever the caller's.
set -euo pipefail
WINEPREFIX=$(realpath -m "$1")
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
shift
wine=${WINE64:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

if [ ! -e "$WINEPREFIX/.made" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.made" ]; then
            "$wine" wineboot.exe --init >/dev/null 2>&1
            touch "$WINEPREFIX/.made"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

case ${1-} in
--start)
    # A server already running (a run's own, which ends a few seconds after its last
    # program) is replaced by one that stays until --stop.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    # The server, and Wine's own processes which the first program brings up, outlive
    # this script: they must not hold the caller's output open (CTest waits for it).
    "$wineserver" -p </dev/null >/dev/null 2>&1
    exec "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
    ;;
--stop)
    "$wineserver" -k 2>/dev/null || true
    exec "$wineserver" -w
    ;;
*)
    exec "$wine" "$@"
    ;;
esac
