#!/usr/bin/env bash
# Many workstations, one server: N processes, each loading the module as the host ERP does (the
# tool's report command), produce the large day's sheet against one PostgreSQL server at once.
# Run by hand:
#   bash scripts/pg-server.sh start /tmp/pgbig --tool build-qt6/tools/preembarque --boxes 200000 --date 2024-03-05
#   bash bench/load_postgres.sh build-qt6/tools/preembarque /tmp/pgbig 1 2 4 8 16
# Per N: reports per minute, median and 95th percentile seconds per report, the peak number of the
# server's connections while they ran, and the count after every process has released the module
# and ended, against the count before (no session left behind).
set -euo pipefail
tool=$(realpath "$1") pg=$(realpath "$2")
shift 2
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8 16)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

admin=$(tr -d '\r' < "$pg/admin.txt")
server=$(sed -n 's|^SERVER NAME=//\([^/]*\)/\(.*\)$|\1 \2|p' <<< "$admin")
host=${server%%:*} rest=${server#*:} port=${rest%% *} database=${server##* }
PGPASSWORD=$(sed -n 's/^PASSWORD=//p' <<< "$admin")
export PGPASSWORD
connections() {
  psql -h "$host" -p "$port" -U postgres -d "$database" -qAt \
    -c "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend' AND usename <> 'postgres'"
}
export PREEMBARQUE_CONFIG=$pg/demo/preembarque.conf QT_QPA_PLATFORM=offscreen

printf '%4s  %12s  %9s  %9s  %9s  %14s\n' N reports/min median_s p95_s peak_conn after/baseline
for n in "${counts[@]}"; do
  baseline=$(connections)
  peak=$baseline
  start=$(date +%s.%N)
  pids=()
  for i in $(seq 1 "$n"); do
    ( s=$(date +%s.%N)
      "$tool" report --connect "$pg/demo/connect.txt" --data 2024-03-05 --pdf "$work/$n-$i.pdf" > /dev/null 2> "$work/$n-$i.err" \
        || { echo "report $i of $n failed: $(cat "$work/$n-$i.err")" >&2; exit 1; }
      e=$(date +%s.%N)
      awk -v s="$s" -v e="$e" "BEGIN { print e - s }" > "$work/$n-$i.time" ) &
    pids+=($!)
  done
  while kill -0 "${pids[@]}" 2> /dev/null; do
    c=$(connections)
    [ "$c" -gt "$peak" ] && peak=$c
    sleep 0.2
  done
  for p in "${pids[@]}"; do wait "$p"; done
  end=$(date +%s.%N)
  after=$(connections)
  sort -n "$work/$n"-*.time > "$work/times"
  median=$(awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' "$work/times")
  p95=$(awk '{ v[NR] = $1 } END { i = int(NR * 0.95 + 0.999); if (i < 1) i = 1; print v[i] }' "$work/times")
  rate=$(awk -v n="$n" -v s="$start" -v e="$end" "BEGIN { print n * 60 / (e - s) }")
  printf '%4d  %12.1f  %9.2f  %9.2f  %9d  %14s\n' "$n" "$rate" "$median" "$p95" "$peak" "$after/$baseline"
done
