#!/usr/bin/env bash
# The module against the PostgreSQL server the test command started (scripts/pg-server.sh, with
# the demo day of 2024-03-05 written into both servers by demo-db --postgres): what the tool
# prints and the sheet it draws are the same as on the substitute server for that day; a server
# that is down, a wrong port or password, a database without the contract and a statement the
# bridge cannot translate are refused with a message that names what to fix.
set -u -o pipefail
tool=$1 pg=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
day=2024-03-05
pg_connect="$pg/demo/connect.txt"
pg_conf="$pg/demo/preembarque.conf"
[ -f "$pg_connect" ] || { echo "no PostgreSQL demo in $pg (the postgres_start test sets it up)"; exit 1; }

# The same day on the substitute server: the demo's database file, its login and role password.
umask 077
sed "s|^SERVER NAME=.*|SERVER NAME=$pg/demo/preembarque.db\r|" "$pg_connect" > "$work/sub-connect.txt"
sed 's/^driver = .*/driver = substitute/' "$pg_conf" > "$work/sub.conf"

fail() { echo "$*"; exit 1; }
on_pg() { PREEMBARQUE_CONFIG=$pg_conf "$tool" "$@" --connect "$pg_connect"; }
on_sub() { PREEMBARQUE_CONFIG=$work/sub.conf "$tool" "$@" --connect "$work/sub-connect.txt"; }
compare() { # how to read the output (cat or sort), command and arguments: the same on both servers
  local how=$1 a b
  shift
  a=$(on_sub "$@" 2>&1 | $how) || fail "substitute: $* failed: $a"
  b=$(on_pg "$@" 2>&1 | $how) || fail "PostgreSQL: $* failed: $b"
  [ "$a" = "$b" ] || { echo "PostgreSQL differs from the substitute for: $*"; diff <(echo "$a") <(echo "$b") | head -20; exit 1; }
}
same() { compare cat "$@"; }
# Rows whose sort keys are equal (one code and day shipped to two destinations) come in either
# order on Oracle too: over all destinations the rows are compared as a set.
same_set() { compare sort "$@"; }

grep -q "QPSQL" "$pg_conf" || fail "the PostgreSQL demo's settings do not name the driver QPSQL"
same companies
same destinations
same summary --data $day
same_set rows --data $day
same_set rows --data $day --empresa 2
same rows --data $day --destino 2
same rows --data $day --empresa 2 --destino 1
products=$(on_sub rows --data $day | tail -n +2 | cut -d, -f6 | sort -un)
[ -n "$products" ] || fail "the day has no rows"
for product in $products; do
  same codes --data $day --produto $product
done
# The sheet of one destination: every page says the same, but for the time it was printed.
sheet() { # server (sub or pg)
  "on_$1" report --data $day --destino 2 --pdf "$work/$1.pdf" > /dev/null || fail "$1: report failed"
  pdftotext -layout "$work/$1.pdf" - | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}#(printed)#'
}
sub_sheet=$(sheet sub) && pg_sheet=$(sheet pg) || exit 1
grep -q "Códigos de Rastreabilidade: [0-9]" <<< "$sub_sheet" || fail "the sheet shows no traceability code"
[ "$sub_sheet" = "$pg_sheet" ] || { echo "the sheet from PostgreSQL differs:"; diff <(echo "$sub_sheet") <(echo "$pg_sheet") | head; exit 1; }

expect() { # expected exit code, expected text, command...
  local code=$1 text=$2; shift 2
  local output status
  output=$("$@" 2>&1); status=$?
  [ "$status" = "$code" ] || fail "exit $status instead of $code: $* ($output)"
  grep -qF -- "$text" <<< "$output" || fail "no \"$text\" in the output of $*: $output"
}
port=$(sed -n 's|^SERVER NAME=//127.0.0.1:\([0-9]*\)/.*|\1|p' "$pg_connect")
variant() { # a copy of the connection text with one line changed
  sed "$1" "$pg_connect" > "$work/variant.txt"
  echo "$work/variant.txt"
}
# A port nothing listens on: its own number plus one, unless that is taken too.
dead=$((port + 1))
while (exec 3<>"/dev/tcp/127.0.0.1/$dead") 2>/dev/null; do dead=$((dead + 1)); done
export PREEMBARQUE_CONFIG=$pg_conf
# The server's PERMISSAO_EMPRESA answers for the login's rights.
expect 1 "The user DEMO may not work with company 3" "$tool" rows --connect "$pg_connect" --data $day --empresa 3
expect 1 "ORA-12541: TNS:no listener" "$tool" companies --connect "$(variant "s|:$port/|:$dead/|")"
expect 1 "ORA-01017: invalid username/password; logon denied" "$tool" companies --connect "$(variant 's|^PASSWORD=.*|PASSWORD=wrong\r|')"
expect 1 "ORA-12514" "$tool" companies --connect "$(variant "s|/tarvo\r|/nada\r|")"
expect 1 "the database postgres has no server contract" "$tool" companies --connect "$(variant "s|/tarvo\r|/postgres\r|")"
expect 1 "//host:port/database" "$tool" companies --connect "$(variant "s|^SERVER NAME=.*|SERVER NAME=127.0.0.1-$port\r|")"
# A connect that nobody answers ends within the connect timeout, not never: a listening socket
# that never speaks.
if command -v python3 > /dev/null; then
  python3 -c 'import socket,sys,time; s=socket.socket(); s.bind(("127.0.0.1",0)); s.listen(1); print(s.getsockname()[1], flush=True); time.sleep(60)' > "$work/silent.port" &
  silent=$!
  for _ in $(seq 1 50); do [ -s "$work/silent.port" ] && break; sleep 0.1; done
  printf 'driver = QPSQL\nconnect_timeout = 2\n' > "$work/short.conf"
  grep '^role_password' "$pg_conf" >> "$work/short.conf"
  start=$(date +%s)
  PREEMBARQUE_CONFIG=$work/short.conf expect 1 "ORA-12170: TNS:Connect timeout occurred" \
    "$tool" companies --connect "$(variant "s|:$port/|:$(cat "$work/silent.port")/|")"
  kill $silent 2> /dev/null
  [ $(( $(date +%s) - start )) -le 10 ] || fail "the connect to a server that never answers took more than 10 s"
fi
echo "postgres checks passed"
