#!/usr/bin/env bash
# The module against the PostgreSQL server the test command started (scripts/pg-server.sh, with
# the demo day of 2024-03-05 written into both servers by demo-db --postgres): what the tool
# prints and the sheet it draws are the same as on the substitute server for that day; a server
# that is down, a wrong port or password, a database without the contract and a statement the
# bridge cannot translate are refused with a message that names what to fix. The same holds in a
# database created with the plant's collation (pt_BR).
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
same() { # command and arguments: the same output, line by line, on both servers
  local a b
  a=$(on_sub "$@" 2>&1) || fail "substitute: $* failed: $a"
  b=$(on_pg "$@" 2>&1) || fail "PostgreSQL: $* failed: $b"
  [ "$a" = "$b" ] || { echo "PostgreSQL ($pg_connect) differs from the substitute for: $*"; diff <(echo "$a") <(echo "$b") | head -20; exit 1; }
}

# The day on the server the connection text $pg_connect names, as on the substitute: every list in
# the same order, and the whole sheet of each company, page by page (each page's title names the
# destination of its first row).
day_checks() {
  same companies
  same destinations
  same summary --data $day
  same rows --data $day
  same rows --data $day --empresa 2
  same rows --data $day --destino 2
  same rows --data $day --empresa 2 --destino 1
  local products product
  products=$(on_sub rows --data $day | tail -n +2 | cut -d, -f6 | sort -un)
  [ -n "$products" ] || fail "the day has no rows"
  for product in $products; do
    same codes --data $day --produto $product
  done
  local company sub_sheet pg_sheet
  for company in 1 2; do
    sub_sheet=$(sheet sub $company) && pg_sheet=$(sheet pg $company) || exit 1
    grep -q "Códigos de Rastreabilidade: [0-9]" <<< "$sub_sheet" || fail "the sheet shows no traceability code"
    [ "$sub_sheet" = "$pg_sheet" ] || { echo "the sheet of company $company from PostgreSQL ($pg_connect) differs:"; diff <(echo "$sub_sheet") <(echo "$pg_sheet") | head; exit 1; }
  done
}
# Every page says the same, but for the time it was printed.
sheet() { # server (sub or pg), company
  "on_$1" report --data $day --empresa "$2" --pdf "$work/$1.pdf" > /dev/null || fail "$1: report of company $2 failed"
  pdftotext -layout "$work/$1.pdf" - | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}#(printed)#'
}

grep -q "QPSQL" "$pg_conf" || fail "the PostgreSQL demo's settings do not name the driver QPSQL"
day_checks

port=$(sed -n 's|^SERVER NAME=//127.0.0.1:\([0-9]*\)/.*|\1|p' "$pg_connect")
# The same day in a database created with the plant's collation, where "FÍGADO" sorts before
# "FILÉ" and punctuation hardly counts: the contract's text still compares byte by byte.
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
admin_password=$(sed -n 's/^PASSWORD=\(.*\)\r$/\1/p' "$pg/admin.txt")
as_admin() { PGPASSWORD=$admin_password "$@" -h 127.0.0.1 -p "$port" -U postgres; }
as_admin "$bindir/dropdb" --if-exists tarvo_br || fail "cannot drop the database tarvo_br"
as_admin "$bindir/createdb" --locale=pt_BR.UTF-8 --template=template0 tarvo_br || fail "cannot create a pt_BR database"
[ "$(as_admin "$bindir/psql" -d tarvo_br -qAt -c "SELECT 'FÍGADO' < 'FILÉ'")" = t ] || fail "the pt_BR database does not sort as pt_BR"
sed 's|/tarvo\r$|/tarvo_br\r|' "$pg/admin.txt" > "$work/admin-br.txt"
PREEMBARQUE_CONFIG=$pg_conf "$tool" pg-install --admin "$work/admin-br.txt" > "$work/pg-install.log" 2>&1 \
  || fail "pg-install on the pt_BR database failed: $(cat "$work/pg-install.log")"
as_admin "$bindir/pg_dump" -d tarvo --data-only -t '"TARVO_FIS".*' -t '"TARVO_VEN".*' -t '"TARVO_MAT".*' -t '"TARVO_PCP".*' \
  -t '"TARVO_PEC".*' -t '"TARVO"."USUARIO_EMPRESA"' > "$work/day.sql" || fail "cannot dump the day"
as_admin "$bindir/psql" -d tarvo_br -q -v ON_ERROR_STOP=1 -f "$work/day.sql" -c ANALYZE > /dev/null || fail "cannot load the day into tarvo_br"
main_connect=$pg_connect
sed 's|/tarvo\r$|/tarvo_br\r|' "$main_connect" > "$work/br-connect.txt"
pg_connect=$work/br-connect.txt
day_checks
pg_connect=$main_connect
as_admin "$bindir/dropdb" tarvo_br || fail "cannot drop the database tarvo_br"

expect() { # expected exit code, expected text, command...
  local code=$1 text=$2; shift 2
  local output status
  output=$("$@" 2>&1); status=$?
  [ "$status" = "$code" ] || fail "exit $status instead of $code: $* ($output)"
  grep -qF -- "$text" <<< "$output" || fail "no \"$text\" in the output of $*: $output"
}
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
