#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: against Qt 6, against Qt 5.15 and
# with the address and undefined-behaviour sanitizers (Qt 6).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# Each build compiles every file once: unity sources save most of the header parsing, line
# tables only (-g1) most of the debug information; ccache keeps the objects for the next run.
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
# The benchmarks are built with Qt 6 and Qt 5 so that they keep compiling; nothing runs them
# under the sanitizers.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-asan -DPREEMBARQUE_SANITIZE=ON -DPREEMBARQUE_BENCHMARKS=OFF
echo "All tests passed (Qt 6, Qt 5.15, sanitizers)."
