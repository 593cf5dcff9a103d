#!/usr/bin/env bash
# The 32-bit tool beside the 64-bit one of the same Qt: the same seed makes the same demo
# database, and from one database both print the same summary, report rows and code lists,
# character for character (weights, dates and totals are where a word size would show).
#   word_size_checks.sh TOOL REFERENCE-TOOL WORK
set -u
tool=$1 reference=$2 work=$3
day=2024-03-05
fail() { echo "$1"; exit 1; }
rm -rf "$work"
mkdir -p "$work"

"$reference" demo-db --out "$work/64" --boxes 3000 --date "$day" > /dev/null 2>&1 || fail "the 64-bit demo-db failed"
"$tool" demo-db --out "$work/32" --boxes 3000 --date "$day" > /dev/null 2>&1 || fail "the 32-bit demo-db failed"
# Password hashes carry a fresh random salt each time: the logins and the role are left out.
dump() { sqlite3 "$1" .dump | grep -vE '^INSERT INTO (substitute_login|substitute_role) '; }
dump "$work/64/preembarque.db" > "$work/64.sql" && dump "$work/32/preembarque.db" > "$work/32.sql" \
  || fail "sqlite3 could not read a demo database"
cmp -s "$work/64.sql" "$work/32.sql" || fail "the demo databases differ: $(diff "$work/64.sql" "$work/32.sql" | head -n 6)"

export PREEMBARQUE_CONFIG=$work/64/preembarque.conf
connect=$work/64/connect.txt
# Runs one command with both tools and compares what they print; the 64-bit output must not be empty.
same() {
  local name=$1; shift
  "$reference" "$@" > "$work/$name.64" 2> "$work/$name.64.err" || fail "64-bit $*: $(cat "$work/$name.64.err")"
  "$tool" "$@" > "$work/$name.32" 2> "$work/$name.32.err" || fail "32-bit $*: $(cat "$work/$name.32.err")"
  [ -s "$work/$name.64" ] || fail "64-bit $* printed nothing"
  cmp -s "$work/$name.64" "$work/$name.32" || fail "$* differs between the word sizes: $(diff "$work/$name.64" "$work/$name.32" | head -n 6)"
}
same companies companies --connect "$connect"
same summary summary --connect "$connect" --data "$day"
same rows rows --connect "$connect" --data "$day"
same rows-company rows --connect "$connect" --data "$day" --empresa 2 --destino 2
# Every product's code list of the day.
products=$(python3 -c 'import csv, sys; print(" ".join(sorted({r["SEQUENCIAL_PRODUTO"] for r in csv.DictReader(open(sys.argv[1], encoding="utf-8"))})))' "$work/rows.64")
[ -n "$products" ] || fail "the day's rows name no product"
for product in $products; do
  same "codes-$product" codes --connect "$connect" --data "$day" --produto "$product"
done
echo "32-bit and 64-bit tools agree: database, summary, $(($(wc -l < "$work/rows.64") - 1)) report rows, code lists of $(echo "$products" | wc -w) products"
