#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, address and undefined-behaviour sanitizers) and
# runs each for a while, starting from its seeds in fuzz/corpus/<target>/.
#   scripts/fuzz.sh [--seconds N] [TARGET...]      (default: 8 seconds, every target)
# Inputs that reach new code are kept in build-fuzz/fuzz-corpus/<target>/ for the next run; an
# input that crashes or breaks a harness's invariant is saved in build-fuzz/fuzz-artifacts/ and
# fails the run. Reproduce one with: (ulimit -s 1024; build-fuzz/fuzz/fuzz_<target> <file>)
# libFuzzer runs each input on the process's main thread, whose stack the shell's limit bounds:
# the fuzzers run with 1 MB, the stack of a Windows program's threads, where the module runs, so
# a recursion deeper than that ends the run as a stack overflow with the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=8
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

bash scripts/install-deps.sh --fuzz
build=build-fuzz
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "=== $build: configure and build the fuzzers"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPREEMBARQUE_FUZZ=ON "${launcher[@]}"
cmake --build "$build" -j "$(nproc)" --target fuzzers

if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi

mkdir -p "$build/fuzz-artifacts"
passed=0 failed=0
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
for target in "${targets[@]}"; do
  work="$build/fuzz-corpus/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/fuzz-artifacts/$target-")
  [ -f "fuzz/dict/$target.dict" ] && args+=(-dict="fuzz/dict/$target.dict")
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  if (ulimit -s 1024 && QT_QPA_PLATFORM=offscreen exec "$build/fuzz/fuzz_$target" "${args[@]}" "$work" "${seeds[@]}") > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} inputs in ${seconds}s, corpus $(ls "$work" | wc -l) files, no crash"
    passed=$((passed + 1))
  else
    echo "fuzz_$target: FAILED (log: $log)"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
done
echo "Fuzzing: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
