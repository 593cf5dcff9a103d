#!/usr/bin/env bash
# The tool's search command on a fresh demo database, without a display: it says that it needs
# one, writes a picture of the dialog with --screenshot, and reports a refused query; the same
# for the search demo's window.
set -u
tool=$1 work=$2
rm -rf "$work"
"$tool" demo-db --out "$work/demo" --boxes 200 --date 2024-03-05 > /dev/null 2>&1 || { echo "demo-db failed"; exit 1; }
export PREEMBARQUE_CONFIG="$work/demo/preembarque.conf"
connect="$work/demo/connect.txt"
sql='select id_destino_abate "Código", descricao "Destino" from tarvo_pec.destino_abate'

output=$("$tool" search --connect "$connect" --sql "$sql" 2>&1); status=$?
[ $status -eq 1 ] || { echo "without a display: exit $status"; exit 1; }
grep -q "needs a display" <<< "$output" || { echo "without a display: $output"; exit 1; }

"$tool" search --connect "$connect" --sql "$sql" --default 2 --packet 5 --type china --screenshot "$work/search.png" > /dev/null 2>&1 \
  || { echo "screenshot failed"; exit 1; }
[ "$(head -c 4 "$work/search.png" | tail -c 3)" = "PNG" ] || { echo "no PNG written"; exit 1; }

output=$("$tool" search --connect "$connect" --sql 'select nada "X" from tarvo_pec.destino_abate' --screenshot "$work/x.png" 2>&1); status=$?
[ $status -eq 1 ] || { echo "refused query: exit $status"; exit 1; }
grep -q 'ORA-00904: "NADA": invalid identifier' <<< "$output" || { echo "refused query: $output"; exit 1; }

# Positions outside their lists are usage errors; -1 is the documented packet size of "every row".
for bad in "--default 3" "--default 0" "--operator 10" "--operator 0" "--packet 0" "--packet -2" "--result 0"; do
  output=$("$tool" search --connect "$connect" --sql "$sql" $bad --screenshot "$work/bad.png" 2>&1); status=$?
  [ $status -eq 2 ] || { echo "$bad: exit $status"; exit 1; }
  grep -q "^usage\|^Usage\|preembarque search --connect" <<< "$output" || { echo "$bad: no usage in $output"; exit 1; }
done
timeout 120 "$tool" search --connect "$connect" --sql "$sql" --default 2 --operator 9 --packet -1 --type x \
  --screenshot "$work/every-row.png" > /dev/null 2>&1 || { echo "--packet -1 refused"; exit 1; }
# A search that fails while the picture is taken is told on the error stream; no box waits.
output=$(timeout 120 "$tool" search --connect "$connect" --sql 'select id_destino_abate, descricao from tarvo_pec.destino_abate' \
  --type x --screenshot "$work/no-list.png" 2>&1); status=$?
[ $status -eq 1 ] || { echo "failing search in a screenshot: exit $status"; exit 1; }
grep -q "List index out of bounds" <<< "$output" || { echo "failing search in a screenshot: $output"; exit 1; }

"$tool" search --connect "$connect" --sql "$sql" --sql-file "$work/none.sql" > /dev/null 2>&1; status=$?
[ $status -eq 2 ] || { echo "--sql with --sql-file: exit $status"; exit 1; }
output=$("$tool" search-demo --connect "$connect" 2>&1); status=$?
[ $status -eq 1 ] || { echo "search-demo without a display: exit $status"; exit 1; }
grep -q "needs a display" <<< "$output" || { echo "search-demo without a display: $output"; exit 1; }

"$tool" search-demo --connect "$connect" --produto 102 --screenshot "$work/demo.png" > /dev/null 2>&1 \
  || { echo "search-demo screenshot failed"; exit 1; }
[ "$(head -c 4 "$work/demo.png" | tail -c 3)" = "PNG" ] || { echo "search-demo wrote no PNG"; exit 1; }
echo "search tool checks passed"
