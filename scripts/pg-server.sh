#!/usr/bin/env bash
# A private PostgreSQL server for the module, for a user who has none: a cluster in a folder of
# its own, listening on 127.0.0.1 only, on a free port.
#
#   bash scripts/pg-server.sh start DIR [--tool PATH] [--boxes N] [--date YYYY-MM-DD]
#   bash scripts/pg-server.sh stop DIR
#   bash scripts/pg-server.sh restart DIR
#
# start initialises a cluster (in DIR/data; as root, in a folder of the user postgres under /tmp
# whose path DIR/data-path holds, since PostgreSQL refuses to run as root and the user postgres
# may not reach DIR), starts the server, creates
# the database "tarvo" and writes DIR/admin.txt, the superuser's connection text (owner only).
# With --tool (the built `preembarque` program) it also writes a demo day into the server with
# `preembarque demo-db --postgres`: DIR/demo/connect.txt is then the module's connection text
# and DIR/demo/preembarque.conf its deployment settings. The last line printed is the path of
# the connection text. stop stops the server; the folder stays for inspection. restart stops and
# starts it again with the same settings, as maintenance does.
set -euo pipefail

usage() {
  sed -n '4,6p' "$0" | sed 's/^# *//' >&2
  exit 2
}
[ $# -ge 2 ] || usage
action=$1
dir=$2
shift 2
tool=""
demo_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tool) tool=$2; shift 2 ;;
    --boxes|--date) demo_args+=("$1" "$2"); shift 2 ;;
    *) echo "pg-server.sh: unknown argument $1" >&2; usage ;;
  esac
done

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg-server.sh: PostgreSQL's server programs are missing: run bash scripts/install-deps.sh (package postgresql)." >&2
  exit 1
fi

# Runs a server program as the cluster's owner: PostgreSQL refuses to run as root.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    su postgres -s /bin/sh -c "$(printf '%q ' "$@")"
  else
    "$@"
  fi
}

data_dir() {
  if [ -f "$dir/data-path" ]; then cat "$dir/data-path"; else echo "$dir/data"; fi
}

# A server process that a test stopped (SIGSTOP) and could not continue, the test having died,
# would hold a fast stop until pg_ctl gives up: the postmaster's children are continued first.
continue_children() {
  local data postmaster status
  data=$(data_dir)
  [ -f "$data/postmaster.pid" ] || return 0
  postmaster=$(head -n 1 "$data/postmaster.pid")
  for status in $(grep -l -x "PPid:[[:space:]]*$postmaster" /proc/[0-9]*/status 2>/dev/null); do
    status=${status#/proc/}
    kill -CONT "${status%/status}" 2>/dev/null || true
  done
}

stop() {
  local data
  data=$(data_dir)
  if [ -f "$data/postmaster.pid" ]; then
    continue_children
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
  fi
}

case "$action" in
  stop) stop; exit 0 ;;
  restart) continue_children; as_owner "$bindir/pg_ctl" -D "$(data_dir)" -l "$(data_dir)/server.log" -m fast -w restart >/dev/null; exit 0 ;;
  start) ;;
  *) usage ;;
esac

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stop # a server left running by an earlier start in this folder
[ -f "$dir/data-path" ] && rm -rf "$(cat "$dir/data-path")"
rm -rf "$dir/data" "$dir/data-path" "$dir/demo" "$dir/admin.txt"
if [ "$(id -u)" = 0 ]; then
  data=$(mktemp -d /tmp/preembarque-pg.XXXXXX)
  chown postgres "$data"
  echo "$data" > "$dir/data-path"
else
  data=$dir/data
  mkdir -p "$data"
fi
chmod 700 "$data"

admin_password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
pwfile=$(mktemp)
trap 'rm -f "$pwfile"' EXIT
printf '%s\n' "$admin_password" > "$pwfile"
[ "$(id -u)" = 0 ] && chown postgres "$pwfile"
as_owner "$bindir/initdb" -D "$data" -U postgres --pwfile="$pwfile" --auth-local=peer --auth-host=scram-sha-256 \
  -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1

# A free port: one nothing answers on.
port=""
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 40000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
    port=$candidate
    break
  fi
done
[ -n "$port" ] || { echo "pg-server.sh: no free port found" >&2; exit 1; }

as_owner "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start \
  -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data -c max_connections=200" >/dev/null
PGPASSWORD=$admin_password "$bindir/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt \
  -c "CREATE DATABASE tarvo ENCODING 'UTF8' TEMPLATE template0" >/dev/null

umask 077
printf 'SERVER NAME=//127.0.0.1:%s/tarvo\r\nUSER NAME=postgres\r\nPASSWORD=%s\r\n' "$port" "$admin_password" > "$dir/admin.txt"
echo "PostgreSQL $(basename "$(dirname "$bindir")") listens on 127.0.0.1:$port (cluster in $data, its log $data/server.log)."
echo "Superuser's connection text: $dir/admin.txt"

if [ -n "$tool" ]; then
  "$tool" demo-db --out "$dir/demo" --postgres "$dir/admin.txt" "${demo_args[@]}" >"$dir/demo-db.log" 2>&1 \
    || { tail -n 5 "$dir/demo-db.log" >&2; exit 1; }
  echo "Module's connection text (PREEMBARQUE_CONFIG=$dir/demo/preembarque.conf):"
  echo "$dir/demo/connect.txt"
fi
