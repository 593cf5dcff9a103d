#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: against Qt 6, against Qt 5.15, as a
# 32-bit program against Qt 5.15 under qemu-i386 (the host ERP's word size), and with the address
# and undefined-behaviour sanitizers (Qt 6); then a short run of every fuzzer; then the 32-bit
# Windows DLL (scripts/test-win32.sh).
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

# Without Qt 5's CMake package an empty path would reach -DQT_DIR and configure Qt 6 again
# under the Qt 5.15 name: qt5-dir.sh stops before any build instead.
qt5_dir=$(bash scripts/qt5-dir.sh)
run build-qt6
run build-qt5 -DQT_DIR="$qt5_dir"
# The 32-bit build compares its tool's report rows with the 64-bit Qt 5 build's.
run build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake -DQT_DIR="$(bash scripts/qt5-dir.sh i386)" \
  -DPREEMBARQUE_BENCHMARKS=OFF -DPREEMBARQUE_REFERENCE_TOOL="$PWD/build-qt5/tools/preembarque"
# The benchmarks are built with Qt 6 and Qt 5 so that they keep compiling; nothing runs them
# under the sanitizers.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-asan -DPREEMBARQUE_SANITIZE=ON -DPREEMBARQUE_BENCHMARKS=OFF
# A few seconds per fuzzer: enough to catch a harness that no longer holds on its seeds and the
# inputs near them. Longer runs by hand: scripts/fuzz.sh --seconds 600
bash scripts/fuzz.sh --seconds "${FUZZ_SECONDS:-8}"
# The module as it ships: the 32-bit Windows DLL, its export table, a Windows host calling it
# under Wine, and its tool's report rows beside the Qt 6 build's.
PREEMBARQUE_REFERENCE_TOOL=$PWD/build-qt6/tools/preembarque bash scripts/test-win32.sh
echo "All tests passed (Qt 6, Qt 5.15, 32-bit Qt 5.15, sanitizers, fuzzers, Windows DLL)."
