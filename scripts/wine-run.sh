#!/usr/bin/env bash
# Runs a program of the 32-bit Windows build under Wine:
#   wine-run.sh [--deps PREFIX] [--wineprefix DIR] [--desktop] PROGRAM.exe [ARGUMENTS...]
# PREFIX is what scripts/win32-deps.sh built (Qt's, SQLite's and libpq's DLLs are found there),
# DIR a 32-bit Wine prefix of the build's own, made on first use (one maker at a time: CTest starts
# several programs at once). Wine hands a Windows program the environment except Qt's own
# variables; a QT_ variable set here reaches the program under its WINE-prefixed name, which Wine
# passes on without the prefix. Wine's own messages are off (WINEDEBUG=-all) unless set.
# Windows are made on a display: the caller's, else an Xvfb of the script's own. --desktop (for
# a program that makes windows) first makes sure Wine's desktop process runs.
set -euo pipefail
deps=${PREEMBARQUE_WIN32_PREFIX:-/opt/preembarque-win32/i686-w64-mingw32}
wineprefix=${WINEPREFIX:-}
desktop=0
while [ $# -gt 0 ]; do
  case $1 in
    --deps) deps=$2; shift 2 ;;
    --wineprefix) wineprefix=$2; shift 2 ;;
    --desktop) desktop=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--deps PREFIX] [--wineprefix DIR] PROGRAM [ARGUMENTS...]" >&2; exit 2; }
[ -n "$wineprefix" ] || wineprefix=$(cd "$(dirname "$1")" && pwd)/wineprefix
# A new prefix is a copy of one made once per Wine version outside the clone: making one takes
# minutes, and in the emulated guest wineboot's own wait for the boot can run out (it then returns
# an error while the prefix goes on being made; wineserver -w waits for the end, and the prefix
# counts as made once its system folder holds kernel32.dll). The copy is made on this machine's
# own disk even when the programs run in the guest, where copying its 600 MB takes minutes.
template=${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}/wineprefix-$(dpkg-query -W -f='${Version}' wine | sed 's/[^A-Za-z0-9.-]/_/g')
copy_template() {
  [ -e "$wineprefix/system.reg" ] && return 0
  mkdir -p "$(dirname "$wineprefix")"
  (
    flock 9
    if [ ! -e "$wineprefix/system.reg" ]; then
      rm -rf "$wineprefix.new" && cp -a "$template" "$wineprefix.new"
      # Not the template's mark, nor the name of its running server's folder.
      rm -f "$wineprefix.new/made" "$wineprefix.new/wineserver"
      rm -rf "$wineprefix" && mv "$wineprefix.new" "$wineprefix"
    fi
  ) 9> "$wineprefix.lock"
}
make_template() {
  [ -e "$template/made" ] && return 0
  mkdir -p "$(dirname "$template")"
  (
    flock 9
    if [ ! -e "$template/made" ]; then
      rm -rf "$template"
      WINEPREFIX=$template wineboot --init > "$template.boot.log" 2>&1 || true
      WINEPREFIX=$template wineserver -w
      [ -e "$template/drive_c/windows/system32/kernel32.dll" ] ||
        { echo "wine-run.sh: Wine could not make $template: $(tail -n 1 "$template.boot.log")" >&2; exit 1; }
      touch "$template/made"
    fi
  ) 9> "$template.lock"
}
[ -e "$template/made" ] && copy_template

# On a machine whose kernel cannot start Wine, the same command runs in the guest kernel that
# scripts/win32-guest.sh keeps (same files, same paths).
if [ -n "${PREEMBARQUE_WIN32_GUEST:-}" ] && [ -z "${PREEMBARQUE_IN_WIN32_GUEST:-}" ]; then
  PREEMBARQUE_IN_WIN32_GUEST=1 exec bash "$(dirname "$0")/win32-guest.sh" run "$PREEMBARQUE_WIN32_GUEST" -- \
    bash "$(cd "$(dirname "$0")" && pwd)/wine-run.sh" --deps "$deps" --wineprefix "$wineprefix" \
    $([ $desktop = 1 ] && echo --desktop) "$@"
fi

export WINEARCH=win32 WINEPREFIX=$wineprefix WINEDEBUG=${WINEDEBUG:--all}
# Wine names files through the Unix locale's character set: in any but UTF-8, a folder such as
# C:\Usuários could not be made.
[ "$(locale charmap 2> /dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
# No "install Mono/Gecko?" questions when the prefix is made, and no menu entries for it.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
make_template
copy_template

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
# Wine makes windows only on a display, a program's own as much as Qt's (the desktop process it
# starts at first serves every later program of the prefix): without one, an Xvfb of its own.
# In the guest it stays up for the guest's life, beside Wine's server; elsewhere it lives as
# long as the program.
# The guest's /tmp is its own: a display named by the caller is not there.
xvfb=""
[ -n "${PREEMBARQUE_IN_WIN32_GUEST:-}" ] && unset DISPLAY
if [ -z "${DISPLAY:-}" ]; then
  if [ -n "${PREEMBARQUE_IN_WIN32_GUEST:-}" ]; then
    display=99
    [ -e /tmp/.X11-unix/X$display ] || { setsid Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 < /dev/null & }
  else
    display=$(for n in $(seq 90 199); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { echo $n; break; }; done)
    Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 < /dev/null &
    xvfb=$!
    trap 'kill $xvfb 2> /dev/null || true' EXIT
  fi
  for _ in $(seq 400); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
  [ -e /tmp/.X11-unix/X$display ] || { echo "wine-run.sh: Xvfb did not start on :$display" >&2; exit 1; }
  export DISPLAY=:$display
fi
# In the emulated guest Wine's server takes half a minute to start, and it would start for every
# program: there it stays up for the guest's life (a second start finds it and leaves).
[ -n "${PREEMBARQUE_IN_WIN32_GUEST:-}" ] && { wineserver -p > /dev/null 2>&1 || true; }
# A program's first window starts Wine's desktop process (explorer) and waits 10 s for it; in
# the emulated guest that takes minutes, and the program goes on without any windows. There the
# desktop is started once, kept up by a program that never ends (Wine closes a desktop a second
# after its last program), and waited for until its X window is there.
if [ $desktop = 1 ] && [ -n "${PREEMBARQUE_IN_WIN32_GUEST:-}" ]; then
  if ! pgrep -f 'explorer.exe /desktop' > /dev/null; then
    (sleep infinity | setsid wine cmd.exe > /dev/null 2>&1 &)
    (setsid wine explorer.exe /desktop > /dev/null 2>&1 < /dev/null &)
  fi
  for _ in $(seq 600); do
    xwininfo -root -children 2> /dev/null | grep -q '^ *0x' && break
    sleep 1
  done
  xwininfo -root -children 2> /dev/null | grep -q '^ *0x' ||
    { echo "wine-run.sh: Wine's desktop did not start in 10 minutes" >&2; exit 1; }
fi
[ -n "$xvfb" ] || exec wine "$@"
status=0
wine "$@" || status=$?
exit $status
