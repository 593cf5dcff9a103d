#!/usr/bin/env bash
# A private CUPS print server with one PDF queue, for the printing tests: its own configuration,
# spool and logs in a folder of its own, listening on 127.0.0.1 only, on a free port. The
# machine's own cupsd, if any, is neither used nor touched.
#
#   bash scripts/cups-server.sh start DIR
#   bash scripts/cups-server.sh stop DIR
#
# start writes the configuration into DIR/etc, starts cupsd and adds the queue "PDF": CUPS's
# generic PDF printer (cups-filters) whose device is the file DIR/out/job.pdf. Each job replaces
# that file with the PDF the printer would have got, after CUPS applied copies and page ranges.
# (The cups-pdf backend cannot serve a private server: it takes its settings from /etc/cups only
# and writes into the home folder of the job's user.) A program reaches this server, and not the
# machine's, with CUPS_SERVER=127.0.0.1:PORT; DIR/server holds that value and DIR/etc/client.conf
# says the same. The last line printed is the value. stop stops the server; the folder stays for
# inspection.
set -euo pipefail

usage() {
  sed -n '6,7p' "$0" | sed 's/^# *//' >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2

stop() {
  [ -f "$dir/cupsd.pid" ] || return 0
  local pid
  pid=$(cat "$dir/cupsd.pid")
  # Only the cupsd this folder started: its pid file names it and its command line names the folder.
  if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir/etc"; then
    kill "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid"
    fi
  fi
  rm -f "$dir/cupsd.pid"
}

case "$action" in
  stop)
    [ -d "$dir" ] || exit 0
    dir=$(cd "$dir" && pwd)
    stop
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
for needed in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat "$ppd"; do
  if [ ! -e "$needed" ]; then
    echo "cups-server.sh: $needed is missing: run bash scripts/install-deps.sh (packages cups, cups-filters)." >&2
    exit 1
  fi
done

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stop # a server left running by an earlier start in this folder
rm -rf "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/server"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
# Under root, cupsd runs the filters as the user lp: they read the spool and write their
# temporary files there. Under another account they run as that account.
user=$(id -un)
group=$(id -gn)
if [ "$(id -u)" = 0 ]; then
  user=lp
  group=lp
  chmod 755 "$dir" "$dir/etc"
  chown root:lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" "$dir/state"
  chmod 0710 "$dir/spool"
  chmod 1770 "$dir/spool/tmp"
  chmod 0770 "$dir/cache" "$dir/state"
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$dir/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel info
Browsing No
DefaultAuthType None
WebInterface No
MaxJobs 0
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup $(id -gn)
# The queue's device is a file in this folder.
FileDevice Yes
EOF
echo "ServerName 127.0.0.1:$port" > "$dir/etc/client.conf"

# In the foreground of a process of its own, its output in the log folder: the pid is known, and
# the caller (ctest) does not wait for an output that stays open.
setsid /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
  < /dev/null > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
export CUPS_SERVER=127.0.0.1:$port
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "cups-server.sh: cupsd did not start; see $dir/log/error_log" >&2
  stop
  exit 1
fi
# lpadmin's word that PPD files are deprecated is no news here.
lpadmin -p PDF -E -v "file://$dir/out/job.pdf" -P "$ppd" -D "Impressora PDF de teste" 2> /dev/null
lpadmin -d PDF
echo "$CUPS_SERVER" > "$dir/server"
echo "$CUPS_SERVER"
