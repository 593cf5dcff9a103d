#!/usr/bin/env bash
# Drives preembarque-host against a fresh demo database, as the host ERP would:
# a good connect with a company and 50 load/release cycles, command lines it must refuse,
# a display that answers nobody, then a wrong password. Then the tool's report on a device too full to hold it: it must fail
# and leave the earlier file.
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
expect 2 'unexpected argument "[--cycles"' "$host" --library "$library" --connect "$work/demo/connect.txt" "[--cycles" "50]"
expect 2 "Missing value after '--empresa'." "$host" --library "$library" --connect "$work/demo/connect.txt" --empresa
expect 2 "Unknown option 'cycle'." "$host" --library "$library" --connect "$work/demo/connect.txt" --cycle 2
expect 2 '--cycles needs a whole number from 1 to' "$host" --library "$library" --connect "$work/demo/connect.txt" --cycles 0
expect 2 "--modal goes with --open-report" "$host" --library "$library" --connect "$work/demo/connect.txt" --modal
expect 2 "Usage: preembarque-host --library PATH --connect FILE [--empresa N] [--cycles N] [--open-report [--modal]]" "$host" --connect x
expect 0 "Usage: preembarque-host --library PATH" "$host" --help
expect 0 "preembarque-host 0." "$host" --version
expect 1 "--open-report needs a display" "$host" --library "$library" --connect "$work/demo/connect.txt" --open-report

# A display that answers nobody (no socket file, no abstract socket of its name): the host gets
# the module's error and ends normally with 1, not in Qt's abort; a command without windows does
# its work; a window command says what is wrong.
dead=
for n in $(seq 97 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2> /dev/null || { dead=":$n"; break; }
done
[ -n "$dead" ] || { echo "every display from :97 on has a server"; exit 1; }
nodisplay=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$dead")
expect 1 "Cannot show windows: no X server answers on the display $dead." \
  "${nodisplay[@]}" "$host" --library "$library" --connect "$work/demo/connect.txt"
expect 0 "Total" "${nodisplay[@]}" "$tool" summary --connect "$work/demo/connect.txt" --data 2024-03-05
expect 1 "Cannot show windows: no X server answers on the display $dead." \
  "${nodisplay[@]}" "$tool" search-demo --connect "$work/demo/connect.txt"

sed 's/^PASSWORD=.*/PASSWORD=errada\r/' "$work/demo/connect.txt" > "$work/wrong.txt"
if output=$("$host" --library "$library" --connect "$work/wrong.txt" 2>&1); then
  echo "a wrong password was accepted"; exit 1
fi
grep -q "ORA-01017: invalid username/password; logon denied" <<< "$output" || { echo "unexpected output: $output"; exit 1; }
# Dates other than four-digit years with month and day are refused before any query runs.
for date in -2026-12-15 +2026-12-15 2026-2-15 " 2026-12-15" 2026-02-30 12026-01-01; do
  if result=$("$tool" summary --connect "$work/demo/connect.txt" --data "$date" 2>&1); then
    echo "the date \"$date\" was accepted: $result"; exit 1
  fi
  grep -q "is not a calendar date of the form YYYY-MM-DD" <<< "$result" || { echo "unexpected output for \"$date\": $result"; exit 1; }
done

# The earlier report, then a new one onto a device that holds the earlier file but not a second
# copy: a small tmpfs where this user may mount one, else a file size limit (with the signal
# that would end the tool ignored, so that its writes fail as on a full disk).
"$tool" report --connect "$work/demo/connect.txt" --data 2024-03-05 --pdf "$work/sheet.pdf" > /dev/null 2>&1 \
  || { echo "report failed"; exit 1; }
size=$(stat -c %s "$work/sheet.pdf")
mkdir -p "$work/full"
if mount -t tmpfs -o size=$(( (size * 3 / 2 / 4096 + 1) * 4096 )) tmpfs "$work/full" 2> /dev/null; then
  trap 'umount "$work/full"' EXIT
  limit=unlimited
else
  limit=$(( size / 2048 ))
fi
cp "$work/sheet.pdf" "$work/full/sheet.pdf"
for output in "--pdf $work/full/sheet.pdf" "--png $work/full"; do
  if result=$(trap '' XFSZ; ulimit -f "$limit"; "$tool" report --connect "$work/demo/connect.txt" --data 2024-03-05 $output 2>&1); then
    echo "a report onto a full device succeeded: $result"; exit 1
  fi
  grep -q "Cannot write" <<< "$result" || { echo "unexpected output on a full device: $result"; exit 1; }
  ! grep -q "Wrote" <<< "$result" || { echo "a failed report said it wrote: $result"; exit 1; }
  cmp -s "$work/sheet.pdf" "$work/full/sheet.pdf" || { echo "a failed report changed the earlier PDF"; exit 1; }
  [ -z "$(ls -A "$work/full" | grep -v '^sheet.pdf$')" ] || { echo "a failed report left files: $(ls -A "$work/full")"; exit 1; }
done
echo "host checks passed"
