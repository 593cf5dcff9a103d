#!/usr/bin/env bash
# Installs what the demo needs, builds the library, the tool and the host (Qt 6, release), writes
# a fresh demo database into build-qt6-release/demo, shows its shipping day and writes the
# report PDF. The demo runs in the plant's locale, pt_BR.UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
stages=5
stage() { # number, what
  echo
  echo "==> [$1/$stages] $2 ($((SECONDS - started)) s so far)"
}

stage 1 "Installing what the demo needs"
bash scripts/install-deps.sh --demo

build=build-qt6-release
stage 2 "Configuring the release build in $build"
# Unity sources (cmake/FastBuild.cmake); ccache, where installed, for the next run.
options=(-DCMAKE_BUILD_TYPE=Release -DPREEMBARQUE_FAST_BUILD=ON -DPREEMBARQUE_BENCHMARKS=OFF)
if command -v ccache > /dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${options[@]}"

stage 3 "Building the library, the tool and the host (tests and benchmarks: scripts/test.sh)"
cmake --build "$build" -j "$(nproc)" --target preembarque preembarque-tool preembarque-host

demo="$build/demo"
date=${DEMO_DATE:-$(date +%F)}
# Numbers and dates as the plant writes them; the settings the demo database comes with.
export LC_ALL=pt_BR.UTF-8 PREEMBARQUE_CONFIG="$demo/preembarque.conf"
stage 4 "Writing the demo database into $demo (shipping day $date)"
rm -rf "$demo"
"$build/tools/preembarque" demo-db --out "$demo" --date "$date" "$@"

stage 5 "The demo day: its summary, the report PDF, the module loaded as the host ERP loads it"
"$build/tools/preembarque" summary --connect "$demo/connect.txt" --data "$date"
echo
# The pre-shipment control sheet of the demo day, company in force (1), all destinations and orders.
"$build/tools/preembarque" report --connect "$demo/connect.txt" --data "$date" --pdf "$demo/relatorio-pre-embarque.pdf"
echo
# The module as the host ERP loads it: connect with the demo's connection text, set a company, release.
"$build/host/preembarque-host" --library "$build/src/module/libpreembarque.so" --connect "$demo/connect.txt" --empresa 1
echo
echo "Done in $((SECONDS - started)) s. The report: $demo/relatorio-pre-embarque.pdf; more commands: README, \"The tool\"."
# With a display, the host opens the report window; the command ends when the window is closed.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the report window; the script ends when it is closed."
  "$build/host/preembarque-host" --library "$build/src/module/libpreembarque.so" --connect "$demo/connect.txt" --open-report
fi
