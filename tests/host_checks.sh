#!/usr/bin/env bash
# Drives preembarque-host against a fresh demo database, as the host ERP would:
# a good connect with a company and 50 load/release cycles, command lines it must refuse,
# then a wrong password.
set -u
tool=$1 host=$2 library=$3 work=$4
rm -rf "$work"
"$tool" demo-db --out "$work/demo" --boxes 200 --date 2024-03-05 > /dev/null 2>&1 || { echo "demo-db failed"; exit 1; }
export PREEMBARQUE_CONFIG="$work/demo/preembarque.conf"

# Without XDG_RUNTIME_DIR (a root shell, CI) the host gives itself a private runtime folder:
# no warning from Qt on any of the cycles.
env -u XDG_RUNTIME_DIR "$host" --library "$library" --connect "$work/demo/connect.txt" --empresa 2 --cycles 50 2> "$work/cycles.err" \
  || { echo "good cycles failed"; cat "$work/cycles.err"; exit 1; }
[ ! -s "$work/cycles.err" ] || { echo "good cycles wrote to the error stream:"; cat "$work/cycles.err"; exit 1; }

# A command line the host cannot follow names the argument; a window nobody can see is refused.
expect() { # expected exit code, expected text, command...
  local code=$1 text=$2; shift 2
  local output status
  output=$("$@" 2>&1); status=$?
  [ "$status" = "$code" ] || { echo "exit $status instead of $code: $*"; echo "$output"; exit 1; }
  grep -qF -- "$text" <<< "$output" || { echo "no \"$text\" in the output of $*:"; echo "$output"; exit 1; }
}
expect 2 'unknown argument "[--cycles"' "$host" --library "$library" --connect "$work/demo/connect.txt" "[--cycles" "50]"
expect 2 "--empresa needs a value" "$host" --library "$library" --connect "$work/demo/connect.txt" --empresa
expect 1 "--open-report needs a display" "$host" --library "$library" --connect "$work/demo/connect.txt" --open-report

sed 's/^PASSWORD=.*/PASSWORD=errada\r/' "$work/demo/connect.txt" > "$work/wrong.txt"
if output=$("$host" --library "$library" --connect "$work/wrong.txt" 2>&1); then
  echo "a wrong password was accepted"; exit 1
fi
grep -q "ORA-01017: invalid username/password; logon denied" <<< "$output" || { echo "unexpected output: $output"; exit 1; }
echo "host checks passed"
