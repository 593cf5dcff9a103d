#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: against Qt 6, against Qt 5.15 and
# with the address and undefined-behaviour sanitizers (Qt 6).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# Each build compiles every file once: unity sources and shared precompiled Qt headers save most
# of the header parsing; ccache keeps the objects for the next run (precompiled headers are
# cached only when ccache may ignore their time stamps).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fast=(-DPREEMBARQUE_FAST_BUILD=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
run() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${fast[@]}" "$@"
  cmake --build "$dir" -j "$jobs"
  echo "=== $dir: tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

qt5_dir=$(dirname "$(find /usr/lib -path '*/cmake/Qt5/Qt5Config.cmake' -print -quit)")
run build-qt6
run build-qt5 -DQT_DIR="$qt5_dir"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-asan -DPREEMBARQUE_SANITIZE=ON
echo "All tests passed (Qt 6, Qt 5.15, sanitizers)."
