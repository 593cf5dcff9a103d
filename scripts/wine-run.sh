#!/usr/bin/env bash
# Runs a program of the 32-bit Windows build under Wine:
#   wine-run.sh [--deps PREFIX] [--wineprefix DIR] PROGRAM.exe [ARGUMENTS...]
# PREFIX is what scripts/win32-deps.sh built (Qt's, SQLite's and libpq's DLLs are found there),
# DIR a 32-bit Wine prefix of the build's own, made on first use (one maker at a time: CTest starts
# several programs at once). Wine hands a Windows program the environment except Qt's own
# variables; a QT_ variable set here reaches the program under its WINE-prefixed name, which Wine
# passes on without the prefix. Wine's own messages are off (WINEDEBUG=-all) unless set.
set -euo pipefail
deps=${PREEMBARQUE_WIN32_PREFIX:-/opt/preembarque-win32/i686-w64-mingw32}
wineprefix=${WINEPREFIX:-}
while [ $# -gt 0 ]; do
  case $1 in
    --deps) deps=$2; shift 2 ;;
    --wineprefix) wineprefix=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--deps PREFIX] [--wineprefix DIR] PROGRAM [ARGUMENTS...]" >&2; exit 2; }
[ -n "$wineprefix" ] || wineprefix=$(cd "$(dirname "$1")" && pwd)/wineprefix
# On a machine whose kernel cannot start Wine, the same command runs in the guest kernel that
# scripts/win32-guest.sh keeps (same files, same paths).
if [ -n "${PREEMBARQUE_WIN32_GUEST:-}" ] && [ -z "${PREEMBARQUE_IN_WIN32_GUEST:-}" ]; then
  PREEMBARQUE_IN_WIN32_GUEST=1 exec bash "$(dirname "$0")/win32-guest.sh" run "$PREEMBARQUE_WIN32_GUEST" -- \
    bash "$(cd "$(dirname "$0")" && pwd)/wine-run.sh" --deps "$deps" --wineprefix "$wineprefix" "$@"
fi

export WINEARCH=win32 WINEPREFIX=$wineprefix WINEDEBUG=${WINEDEBUG:--all}
# No "install Mono/Gecko?" questions when the prefix is made, and no menu entries for it.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
      wineboot --init > "$WINEPREFIX.boot.log" 2>&1 && wineserver -w ||
        { echo "wine-run.sh: Wine could not make $WINEPREFIX: $(tail -n 1 "$WINEPREFIX.boot.log")" >&2; exit 1; }
    fi
  ) 9> "$WINEPREFIX.lock"
fi

# The DLLs the programs link: Qt's and the libraries', Windows-style, searched after the program's
# own folder.
winepath="Z:${deps//\//\\}\\qt5\\bin;Z:${deps//\//\\}\\bin"
export WINEPATH=$winepath${WINEPATH:+;$WINEPATH}
# Qt's offscreen platform on Windows looks for fonts only where this says (the Windows fonts
# folder of a fresh prefix holds none that Qt reads).
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/liberation}
while IFS='=' read -r name _; do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)
# In the emulated guest Wine's server takes half a minute to start, and it would start for every
# program: there it stays up for the guest's life (a second start finds it and leaves).
[ -n "${PREEMBARQUE_IN_WIN32_GUEST:-}" ] && { wineserver -p > /dev/null 2>&1 || true; }
exec wine "$@"
