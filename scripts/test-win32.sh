#!/usr/bin/env bash
# The module as it ships, a 32-bit Windows DLL: builds (or reuses) the cross-built dependencies,
# configures and builds build-win32 with cmake/i686-w64-mingw32.cmake, checks the DLL's export
# table as the host reads it, lays out the deployable folder and zip, and under Wine has the tool
# write a demo database, the stdcall host use the module from that folder, a Win32 host with its
# own message loop open the report windows, and (given PREEMBARQUE_REFERENCE_TOOL, a Linux
# build's tool) the tool's report rows, summary and report (PDF, page images, spreadsheet)
# compared with the Linux tool's. One line per
# stage, with its time.
#   scripts/test-win32.sh [--no-deps]     (--no-deps: packages and dependencies known to be there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PREEMBARQUE_WIN32_BUILD:-build-win32}
jobs=${PREEMBARQUE_WIN32_JOBS:-2}
prefix=${PREEMBARQUE_WIN32_PREFIX:-${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}/i686-w64-mingw32}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1

start=$SECONDS
stage_start=$SECONDS
stage() {
  printf '[test-win32 %5ds] %s\n' $((SECONDS - start)) "$*"
  stage_start=$SECONDS
}
done_stage() { printf '[test-win32 %5ds]   ... %d s\n' $((SECONDS - start)) $((SECONDS - stage_start)); }

if [ "${1:-}" != "--no-deps" ]; then
  stage "packages and dependencies (scripts/install-deps.sh --win32)"
  PREEMBARQUE_WIN32_JOBS=$jobs bash scripts/install-deps.sh --win32
  done_stage
fi

stage "configure $build"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPREEMBARQUE_FAST_BUILD=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
  -DPREEMBARQUE_WIN32_PREFIX="$prefix" -DPREEMBARQUE_BENCHMARKS=OFF > "$build/configure.log" 2>&1 ||
  { tail -n 40 "$build/configure.log"; exit 1; }
done_stage

stage "build $build"
cmake --build "$build" -j "$jobs"
done_stage

# The host looks the exports up by name: exactly these five, without stdcall's @N decoration.
stage "export table of preembarque.dll"
ctest --test-dir "$build" -R '^exports_table$' --output-on-failure
done_stage

stage "deployable folder and zip"
bash scripts/win32-package.sh "$build" "$build/package"
done_stage

# Wine: the 32-bit Wine loader is an i386 Linux program. A kernel without its 32-bit layer
# ("Exec format error") cannot start it; then the programs run in a guest kernel that can
# (scripts/win32-guest.sh), which wine-run.sh reaches through PREEMBARQUE_WIN32_GUEST.
stage "Wine"
wine_run=(bash scripts/wine-run.sh --deps "$prefix" --wineprefix "$PWD/$build/wineprefix")
if ! wine --version > /dev/null 2>&1; then
  guest=$PWD/$build/guest
  trap 'bash scripts/win32-guest.sh stop "$guest"' EXIT
  bash scripts/win32-guest.sh start "$guest"
  export PREEMBARQUE_WIN32_GUEST=$guest
fi
if ! "${wine_run[@]}" cmd /c exit 0 > "$build/wine-probe.log" 2>&1; then
  echo "Wine cannot run 32-bit programs here ($(tail -n 1 "$build/wine-probe.log")): nothing runs under it."
  done_stage
  echo "Windows build and export check passed; nothing ran under Wine."
  exit 0
fi
# The tool under Wine writes a small substitute database. The host then loads the module from
# the deployable folder with nothing else on the DLL path (what the folder lacks, it lacks on a
# plant's machine), connects to that database and opens the report window off screen: the SQL
# and platform plugins come from the folder too. Every export keeps the stack.
rm -rf "$build/wine-demo" "$build/package-run"
"${wine_run[@]}" "$build/tools/preembarque.exe" demo-db --out "$build/wine-demo" --boxes 300 --date 2024-03-05
cp -a "$build/package/preembarque" "$build/package-run"
cp "$prefix/qt5/plugins/platforms/qoffscreen.dll" "$build/package-run/platforms/"
cp "$build/host/preembarque-stdcall-host.exe" "$build/package-run/"
mkdir -p "$build/no-deps"
PREEMBARQUE_CONFIG=$PWD/$build/wine-demo/preembarque.conf QT_QPA_PLATFORM=offscreen \
  bash scripts/wine-run.sh --deps "$PWD/$build/no-deps" --wineprefix "$PWD/$build/wineprefix" \
  "$build/package-run/preembarque-stdcall-host.exe" "$build/package-run/preembarque.dll" "$build/wine-demo/connect.txt"
# What a plant may get wrong beside the module: each refused with a clear error that the host
# reads through LibLastError (the stdcall host prints it and fails), or, when the module itself
# cannot load, with the system's error to LoadLibrary; the host runs on and ends normally.
stdcall_host=(bash scripts/wine-run.sh --deps "$PWD/$build/no-deps" --wineprefix "$PWD/$build/wineprefix")
refused() {
  local expected=$1 output
  shift
  if output=$(QT_QPA_PLATFORM=offscreen "$@" 2>&1); then
    printf '%s\n' "$output" | tail -n 5
    echo "accepted where it should have been refused with: $expected"
    exit 1
  fi
  grep -F -- "$expected" <<< "$output" > /dev/null ||
    { printf '%s\n' "$output" | tail -n 5; echo "refused, but not with: $expected"; exit 1; }
  echo "refused: $(grep -F -- "$expected" <<< "$output" | head -n 1 | sed 's/^ *//')"
}
refused "The settings file" env PREEMBARQUE_CONFIG="$PWD/$build/wine-demo/none.conf" "${stdcall_host[@]}" \
  "$build/package-run/preembarque-stdcall-host.exe" "$build/package-run/preembarque.dll" "$build/wine-demo/connect.txt"
refused "cannot be read" env PREEMBARQUE_CONFIG="$PWD/$build/wine-demo" "${stdcall_host[@]}" \
  "$build/package-run/preembarque-stdcall-host.exe" "$build/package-run/preembarque.dll" "$build/wine-demo/connect.txt"
# Qt looks for plugins in the folder it was built for too, which exists here and not on a plant's
# machine: the host's qt.conf points it at one that does not.
rm -rf "$build/package-broken" && cp -a "$build/package-run" "$build/package-broken"
# The network servers' drivers are plugins (the substitute's is the module's own).
rm -r "$build/package-broken/sqldrivers"
printf '[Paths]\r\nPrefix = .\r\n' > "$build/package-broken/qt.conf"
sed 's/^driver = .*/driver = QPSQL/' "$build/wine-demo/preembarque.conf" > "$build/wine-demo/preembarque-pg.conf"
printf 'SERVER NAME=//127.0.0.1:1/tarvo\nUSER NAME=DEMO\nPASSWORD=demo\nDEFAULT COMPANY=1\n' > "$build/wine-demo/connect-pg.txt"
refused "driver QPSQL is not installed" env PREEMBARQUE_CONFIG="$PWD/$build/wine-demo/preembarque-pg.conf" "${stdcall_host[@]}" \
  "$build/package-broken/preembarque-stdcall-host.exe" "$build/package-broken/preembarque.dll" "$build/wine-demo/connect-pg.txt"
rm "$build/package-broken/Qt5Sql.dll"
refused "cannot load" env PREEMBARQUE_CONFIG="$PWD/$build/wine-demo/preembarque.conf" "${stdcall_host[@]}" \
  "$build/package-broken/preembarque-stdcall-host.exe" "$build/package-broken/preembarque.dll" "$build/wine-demo/connect.txt"
# The module inside a Windows host as the ERP is one (host/win32_host.c): its own window and
# message loop, the exports called from its window procedure, windows on Wine's display. Each
# report window is owned by the host's window; a modal one disables it until it closes; load to
# unload three times, the last pass taking no more windows than the one before, and memory only
# within the band the heaps swing in.
cp "$build/host/preembarque-win32-host.exe" "$build/package-run/"
win32_host=(bash scripts/wine-run.sh --deps "$PWD/$build/no-deps" --wineprefix "$PWD/$build/wineprefix" --desktop
            "$build/package-run/preembarque-win32-host.exe" "$build/package-run/preembarque.dll")
# Known fault, not yet mended: a pass leaves 4 handles behind (a copy of the handle of the host's
# main thread, an event and two semaphores), the same with no window opened: Qt's state for an
# application made and freed again, or Wine's, not yet told apart. More than that fails the run.
PREEMBARQUE_CONFIG=$PWD/$build/wine-demo/preembarque.conf \
  "${win32_host[@]}" "$build/wine-demo/connect.txt" --repeat 3 --handles-per-pass 4 load connect report idle close modal exit unload
# The same report rows (CSV) and summary as the Linux build's tool (scripts/test.sh names it) from
# that database, byte for byte once the Windows text is read in its code page: on Windows the tool
# writes in the system's ANSI code page (Qt 5's locale codec; 1252 here), on Linux in UTF-8.
if [ -n "${PREEMBARQUE_REFERENCE_TOOL:-}" ]; then
  demo=$build/wine-demo
  # The Windows tool names the database by its Windows path, and Wine gives the settings file no
  # owner-only mode: the Linux tool gets its own copies.
  sed 's|^SERVER NAME=Z:/|SERVER NAME=/|' "$demo/connect.txt" > "$demo/connect-linux.txt"
  install -m 600 "$demo/preembarque.conf" "$demo/preembarque-linux.conf"
  for command in rows summary; do
    PREEMBARQUE_CONFIG=$PWD/$demo/preembarque.conf "${wine_run[@]}" "$build/tools/preembarque.exe" $command \
      --connect "$demo/connect.txt" --data 2024-03-05 > "$demo/$command.windows"
    PREEMBARQUE_CONFIG=$PWD/$demo/preembarque-linux.conf "$PREEMBARQUE_REFERENCE_TOOL" $command \
      --connect "$demo/connect-linux.txt" --data 2024-03-05 > "$demo/$command.linux"
    [ -s "$demo/$command.linux" ] || { echo "the Linux tool's $command printed nothing"; exit 1; }
    iconv -f CP1252 -t UTF-8 "$demo/$command.windows" > "$demo/$command.compared"
    if ! cmp -s "$demo/$command.compared" "$demo/$command.linux"; then
      echo "$command differs between the Windows and the Linux tool:"
      diff "$demo/$command.compared" "$demo/$command.linux" | head -n 8
      exit 1
    fi
    echo "$command: the Windows tool's output equals the Linux tool's ($(wc -l < "$demo/$command.linux") lines)"
  done
  # The report itself, as PDF, page images and spreadsheet. It is set in Arial, which a plant's
  # Windows has; the Windows tool draws off screen with the fonts of one folder and no aliases
  # (Linux has its own from fontconfig), so that folder holds Arial's metric twin under its name.
  twin=$PWD/$build/arial-twin
  /usr/bin/python3 scripts/arial-twin.py "$twin"
  rm -rf "$demo"/report.*
  for output in "--pdf report.windows.pdf" "--png report.windows.png" "--xlsx report.windows.xlsx"; do
    set -- $output
    QT_QPA_FONTDIR=$twin PREEMBARQUE_CONFIG=$PWD/$demo/preembarque.conf "${wine_run[@]}" "$build/tools/preembarque.exe" \
      report --connect "$demo/connect.txt" --data 2024-03-05 "$1" "$demo/$2" > /dev/null
    PREEMBARQUE_CONFIG=$PWD/$demo/preembarque-linux.conf "$PREEMBARQUE_REFERENCE_TOOL" \
      report --connect "$demo/connect-linux.txt" --data 2024-03-05 "$1" "$demo/${2/windows/linux}" > /dev/null
  done
  /usr/bin/python3 scripts/compare-reports.py "$demo/report.windows" "$demo/report.linux"
fi
# A Portuguese Windows account's folder in every path the tool is given: the settings file's, the
# connection text's (in the ANSI code page, as a host writes it), the database's and the report's.
home="$PWD/$build/wineprefix/drive_c/Usuários/José"
rm -rf "$home" && mkdir -p "$home"
cp "$build/wine-demo/preembarque.conf" "$build/wine-demo/preembarque.db" "$home/"
sed 's|^SERVER NAME=.*|SERVER NAME=C:/Usuários/José/preembarque.db|' "$build/wine-demo/connect.txt" |
  iconv -f UTF-8 -t CP1252 > "$home/conexão.txt"
PREEMBARQUE_CONFIG="$home/preembarque.conf" "${wine_run[@]}" "$build/tools/preembarque.exe" report \
  --connect 'C:\Usuários\José\conexão.txt' --data 2024-03-05 --pdf 'C:\Usuários\José\relatório.pdf' > /dev/null
echo "C:\\Usuários\\José\\relatório.pdf: $(pdfinfo "$home/relatório.pdf" | grep '^Pages:')"
done_stage
echo "Windows build, exports, deployable folder, the stdcall host and the Win32 host under Wine passed."
