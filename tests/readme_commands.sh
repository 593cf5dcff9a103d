#!/usr/bin/env bash
# Runs the README's command blocks as a reader pastes them, from a folder laid out like the
# repository after run-demo.sh: build-qt6-release/ holds the tool, the host, the library (linked
# to the ones under test) and a small demo database of today. Every ```sh block runs, except one
# preceded by a "readme-test: skip" comment. A block fails the test when a command in it fails
# or when Qt prints its runtime-folder warning.
set -u
tool=$1 host=$2 library=$3 readme=$4 work=$5
rm -rf "$work"
mkdir -p "$work/tmp"
root="$work/repository"
release="$root/build-qt6-release"
mkdir -p "$release/tools" "$release/host" "$release/src/module"
ln -s "$tool" "$release/tools/preembarque"
ln -s "$host" "$release/host/preembarque-host"
ln -s "$library" "$release/src/module/libpreembarque.so"
ln -s "$(cd "$(dirname "$readme")" && pwd)/scripts" "$root/scripts"
"$tool" demo-db --out "$release/demo" --boxes 300 --date "$(date +%F)" > /dev/null 2>&1 || { echo "demo-db failed"; exit 1; }

# The blocks, one file each.
awk -v dir="$work" '
  /readme-test: skip/ { skip = 1; next }
  /^```sh$/ { n++; inside = 1; file = sprintf("%s/block-%02d.sh", dir, n); if (skip) file = sprintf("%s/skipped-%02d.sh", dir, n); printf "" > file; next }
  /^```/ && inside { inside = 0; skip = 0; close(file); next }
  inside { print >> file }
' "$readme"
blocks=("$work"/block-*.sh)
[ -e "${blocks[0]}" ] || { echo "no sh blocks found in $readme"; exit 1; }

failed=0
for block in "${blocks[@]}"; do
  # A fresh shell per block, like a reader's terminal: XDG_RUNTIME_DIR unset as in a root shell,
  # mktemp inside the work folder.
  if ! (cd "$root" && env -u XDG_RUNTIME_DIR -u PREEMBARQUE_CONFIG TMPDIR="$work/tmp" \
          bash -c 'set -eo pipefail; trap '\''echo "README command failed (exit $?): $BASH_COMMAND" >&2'\'' ERR; source "$1"' \
          _ "$block" > "$block.out" 2> "$block.err"); then
    echo "=== $(basename "$block") failed:"; cat "$block"; echo "--- its error output:"; cat "$block.err"
    failed=1
  elif grep -q "XDG_RUNTIME_DIR" "$block.err"; then
    echo "=== $(basename "$block") printed Qt's runtime-folder warning:"; cat "$block.err"
    failed=1
  fi
done
# A server a block started and did not stop, because a command after the start failed.
[ -d "$release/postgres" ] && bash "$root/scripts/pg-server.sh" stop "$release/postgres"

# The command table holds each command's arguments as the tool's own usage gives them, and
# nothing else: "  preembarque NAME ARGUMENTS" against "| `NAME` | `ARGUMENTS` |" (pipes escaped).
listed=$("$tool" --help | sed -n 's/^  preembarque \([a-z][a-z-]*\) \(.*\)$/| `\1` | `\2` |/p' | sed 's/ | --/ \\| --/g')
tabled=$(awk '/^\| Command \| Arguments \|$/ { inside = 1; next } inside && /^$/ { exit } inside && !/^\|---/' "$readme")
[ -n "$listed" ] || { echo "preembarque --help lists no commands"; failed=1; }
if [ "$listed" != "$tabled" ]; then
  echo "=== the README's command table differs from preembarque --help:"; diff <(echo "$tabled") <(echo "$listed")
  failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "${#blocks[@]} README block(s) ran as written; the command table is the tool's usage"
