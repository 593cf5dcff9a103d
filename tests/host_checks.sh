#!/usr/bin/env bash
# Drives preembarque-host against a fresh demo database, as the host ERP would:
# a good connect with a company and 50 load/release cycles, then a wrong password.
set -u
tool=$1 host=$2 library=$3 work=$4
rm -rf "$work"
"$tool" demo-db --out "$work/demo" --boxes 200 --date 2024-03-05 > /dev/null 2>&1 || { echo "demo-db failed"; exit 1; }
export PREEMBARQUE_CONFIG="$work/demo/preembarque.conf"

"$host" --library "$library" --connect "$work/demo/connect.txt" --empresa 2 --cycles 50 || { echo "good cycles failed"; exit 1; }

sed 's/^PASSWORD=.*/PASSWORD=errada\r/' "$work/demo/connect.txt" > "$work/wrong.txt"
if output=$("$host" --library "$library" --connect "$work/wrong.txt" 2>&1); then
  echo "a wrong password was accepted"; exit 1
fi
grep -q "ORA-01017: invalid username/password; logon denied" <<< "$output" || { echo "unexpected output: $output"; exit 1; }
echo "host checks passed"
