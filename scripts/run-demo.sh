#!/usr/bin/env bash
# Installs what is missing, builds the module (Qt 6, release), writes a fresh demo database
# into build-qt6-release/demo and shows the shipping day it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build-qt6-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"

demo="$build/demo"
date=${DEMO_DATE:-$(date +%F)}
rm -rf "$demo"
"$build/tools/preembarque" demo-db --out "$demo" --date "$date" "$@"
echo
PREEMBARQUE_CONFIG="$demo/preembarque.conf" "$build/tools/preembarque" summary --connect "$demo/connect.txt" --data "$date"
echo
# The pre-shipment control sheet of the demo day, company in force (1), all destinations and orders.
PREEMBARQUE_CONFIG="$demo/preembarque.conf" "$build/tools/preembarque" report \
  --connect "$demo/connect.txt" --data "$date" --pdf "$demo/relatorio-pre-embarque.pdf"
echo
# The module as the host ERP loads it: connect with the demo's connection text, set a company, release.
PREEMBARQUE_CONFIG="$demo/preembarque.conf" "$build/host/preembarque-host" \
  --library "$build/src/module/libpreembarque.so" --connect "$demo/connect.txt" --empresa 1
# With a display, the host opens the report window; the command ends when the window is closed.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  PREEMBARQUE_CONFIG="$demo/preembarque.conf" "$build/host/preembarque-host" \
    --library "$build/src/module/libpreembarque.so" --connect "$demo/connect.txt" --open-report
fi
