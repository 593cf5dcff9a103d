#!/usr/bin/env bash
# The tool's answers a user acts on, against a fresh demo database: the summary's total is the
# day demo-db announced for the login's companies; a company without rights, an unknown product
# and missing settings are refused with a message that names what to fix.
set -u
tool=$1 work=$2
rm -rf "$work"
day=2024-03-05
announced=$("$tool" demo-db --out "$work/demo" --boxes 200 --date $day 2> /dev/null) || { echo "demo-db failed"; exit 1; }
export PREEMBARQUE_CONFIG="$work/demo/preembarque.conf"
connect="$work/demo/connect.txt"

expect() { # expected exit code, expected text, command...
  local code=$1 text=$2; shift 2
  local output status
  output=$("$@" 2>&1); status=$?
  [ "$status" = "$code" ] || { echo "exit $status instead of $code: $*"; echo "$output"; exit 1; }
  grep -qF -- "$text" <<< "$output" || { echo "no \"$text\" in the output of $*:"; echo "$output"; exit 1; }
}

# "... may work with: 12 orders, 252 boxes" against "  Total   12 orders   252 boxes   4,953.117 kg".
orders=$(sed -n 's/.*may work with: \([0-9.,]*\) orders\{0,1\}, \([0-9.,]*\) box.*/\1/p' <<< "$announced")
boxes=$(sed -n 's/.*may work with: \([0-9.,]*\) orders\{0,1\}, \([0-9.,]*\) box.*/\2/p' <<< "$announced")
[ -n "$orders" ] && [ -n "$boxes" ] || { echo "demo-db announced no counts:"; echo "$announced"; exit 1; }
summary=$("$tool" summary --connect "$connect" --data $day) || { echo "summary failed"; exit 1; }
grep -Eq "^  Total +$orders orders? +$boxes box(es)? " <<< "$summary" || { echo "the total is not $orders orders, $boxes boxes:"; echo "$summary"; exit 1; }
! grep -q "sem cadastro\|CARNES SERRA AZUL" <<< "$summary" || { echo "the summary shows Portuguese labels or company 3:"; echo "$summary"; exit 1; }
# Numbers follow the locale of the environment, the plant's or the C locale of a bare machine,
# and only in how they are written: the same weight either way.
brazil=$(LC_ALL=pt_BR.UTF-8 "$tool" summary --connect "$connect" --data $day | sed -En 's/^  Total .* ([0-9.]+,[0-9]{3}) kg$/\1/p')
bare=$(LC_ALL=C.UTF-8 "$tool" summary --connect "$connect" --data $day | sed -En 's/^  Total .* ([0-9,]+\.[0-9]{3}) kg$/\1/p')
[ -n "$brazil" ] && [ -n "$bare" ] && [ "$(tr -d . <<< "$brazil" | tr , .)" = "$(tr -d , <<< "$bare")" ] \
  || { echo "total weight \"$brazil\" under pt_BR.UTF-8, \"$bare\" under C.UTF-8"; exit 1; }

expect 1 "The user DEMO may not work with company 3; the companies DEMO may work with are: 1, 2, 105." \
  "$tool" rows --connect "$connect" --data $day --empresa 3
expect 1 "may not work with company 3" "$tool" report --connect "$connect" --data $day --empresa 3 --pdf "$work/3.pdf"
# The spreadsheet holds the report's rows (those the rows command lists), read back by an
# independent reader, also when written in the plant's locale; one output at a time.
expect 0 "Wrote" env LC_ALL=pt_BR.UTF-8 "$tool" report --connect "$connect" --data $day --xlsx "$work/dia.xlsx"
listed=$("$tool" rows --connect "$connect" --data $day | wc -l)
python=/usr/bin/python3 # the system's, where python3-openpyxl installs
[ -x $python ] || python=python3
sheet=$($python -c 'import sys, openpyxl; print(openpyxl.load_workbook(sys.argv[1]).active.max_row)' "$work/dia.xlsx") \
  || { echo "the spreadsheet cannot be read back"; exit 1; }
[ "$sheet" = "$listed" ] || { echo "$sheet lines in the spreadsheet, $listed in the rows listing (each with its header)"; exit 1; }
expect 2 "exactly one of" "$tool" report --connect "$connect" --data $day --pdf "$work/x.pdf" --xlsx "$work/x.xlsx"
expect 1 "There is no product 999." "$tool" codes --connect "$connect" --data $day --produto 999
expect 1 "Product 123 (RETALHO BOVINO CONGELADO) has no boxes on the report of $day for company 1, all destinations, all orders." \
  "$tool" codes --connect "$connect" --data $day --produto 123
expect 0 "/" "$tool" codes --connect "$connect" --data $day --produto 101
expect 1 "PREEMBARQUE_CONFIG is not set and there is no $(dirname "$tool")/preembarque.conf" \
  env -u PREEMBARQUE_CONFIG "$tool" companies --connect "$connect"

# Command lines the tool cannot follow: exit 2, what is wrong in the parser's own words or the
# declaration's, then the usage. --help and --version answer without anything else.
usage_error() { expect 2 "$1" "${@:2}"; expect 2 "Usage:" "${@:2}"; }
usage_error "Unknown option 'nada'." "$tool" summary --connect "$connect" --data $day --nada 1
usage_error "Missing value after '--connect'." "$tool" rows --data $day --connect
usage_error "option --data is required" "$tool" summary --connect "$connect"
usage_error "--empresa needs a whole number from 0, not \"x\"" "$tool" rows --connect "$connect" --data $day --empresa x
usage_error "--pedido is given more than once" "$tool" rows --connect "$connect" --data $day --pedido 1 --pedido 2
usage_error "exactly one of --pdf FILE, --png DIR, --xlsx FILE and --print QUEUE is needed" "$tool" report --connect "$connect" --data $day
usage_error "exactly one of --cpf and --cnpj is needed" "$tool" check-document --cpf --cnpj 1
usage_error 'unexpected argument "B"' "$tool" mapping A B
usage_error 'unknown command "nada"' "$tool" nada
usage_error "a command is needed" "$tool"
expect 0 "Usage: preembarque report --connect FILE --data YYYY-MM-DD [--empresa N] [--destino N] [--pedido N] (--pdf FILE | --png DIR | --xlsx FILE | --print QUEUE)" \
  "$tool" report --help
expect 0 "  preembarque search-demo --connect FILE [--produto N] [--screenshot FILE]" "$tool" --help
expect 0 "preembarque 0." "$tool" --version
# A demo-db killed while it writes leaves its private folder; the next run into the folder
# removes it instead of refusing the folder as one that holds files.
"$tool" demo-db --out "$work/killed" --boxes 200000 --date $day > /dev/null 2>&1 &
pid=$!
for _ in $(seq 200); do compgen -G "$work/killed/.demo-*/.lock" > /dev/null && break; sleep 0.05; done
kill -KILL $pid; wait $pid 2> /dev/null
compgen -G "$work/killed/.demo-*" > /dev/null || { echo "the killed demo-db left no private folder to test with"; exit 1; }
output=$("$tool" demo-db --out "$work/killed" --boxes 200 --date $day 2>&1) || { echo "demo-db after a killed run failed: $output"; exit 1; }
[ "$(ls -A "$work/killed" | tr '\n' ' ')" = "connect.txt preembarque.conf preembarque.db " ] \
  || { echo "after a killed run the folder holds: $(ls -A "$work/killed")"; exit 1; }
echo "tool checks passed"
