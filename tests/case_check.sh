#!/usr/bin/env bash
# The configure-time check that refuses paths equal without letter case: twin paths in one folder
# and twin header names in two folders fail; build folders and hidden folders are not looked at;
# the project's own tree passes.
set -u
cmake=$1 check=$2 project=$3 work=$4
fail() { echo "$1"; exit 1; }
rm -rf "$work"
mkdir -p "$work"

tree() { rm -rf "$work/tree"; mkdir -p "$work/tree"; for path in "$@"; do mkdir -p "$work/tree/$(dirname "$path")"; touch "$work/tree/$path"; done; }
# CMake wraps its messages: one line, single spaces.
run() { "$cmake" -DROOT="$work/tree" -P "$check" 2>&1 | tr -s " \n" "  " > "$work/out"; return "${PIPESTATUS[0]}"; }

tree src/Alpha.cpp src/alpha.cpp
run && fail "twin sources in one folder were accepted"
grep -q '"src/Alpha.cpp" and "src/alpha.cpp"' "$work/out" || fail "twin sources: the message names neither: $(cat "$work/out")"

tree src/Docs/a.txt src/docs/b.txt
run && fail "twin folders were accepted"

tree src/controls/Tquorvane.h src/search/TQuorvane.h
run && fail "twin header names in two folders were accepted"
grep -q '"src/controls/Tquorvane.h" and "src/search/TQuorvane.h"' "$work/out" || fail "twin headers: $(cat "$work/out")"

tree src/controls/Tquorvane.cpp src/search/TQuorvane.cpp src/a/Main.h src/b/main.cpp build-x/Foo.h build-x/foo.h .git/A .git/a
run || fail "sources in two folders, a header and a source, build and hidden folders were refused: $(cat "$work/out")"

"$cmake" -DROOT="$project" -P "$check" > "$work/out" 2>&1 || fail "the project's tree: $(cat "$work/out")"
echo "case check passed"
