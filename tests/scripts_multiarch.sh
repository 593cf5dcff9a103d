#!/usr/bin/env bash
# install-deps.sh and qt5-dir.sh on a machine that also holds Debian's i386 Qt 5 (multiarch, as
# the 32-bit build needs): a package counts only when installed for the machine's own
# architecture, and Qt 5's CMake folder is the machine's own. dpkg, dpkg-query, apt-get and
# locale are stand-ins reading a package list of the test; nothing is installed.
set -u
scripts=$1 work=$2
fail() { echo "$1"; exit 1; }
rm -rf "$work"
mkdir -p "$work/bin"

# The stand-ins: $work/installed holds "name architecture" lines.
cat > "$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
[ "$1" = "--print-architecture" ] && { echo amd64; exit 0; }
exit 2
STUB
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
db=$STUB_WORK/installed
case "$1" in
  -W) name=${3%%:*}; found=1
      while read -r n a; do [ "$n" = "$name" ] && { echo "install ok installed $a"; found=0; }; done < "$db"
      exit $found ;;
  -L) name=${2%%:*} arch=${2#*:}
      grep -qx "$name $arch" "$db" || exit 1
      triplet=$([ "$arch" = i386 ] && echo i386-linux-gnu || echo x86_64-linux-gnu)
      [ "$name" = qtbase5-dev ] && printf '/usr/lib/%s/cmake/Qt5\n/usr/lib/%s/cmake/Qt5/Qt5Config.cmake\n' "$triplet" "$triplet"
      exit 0 ;;
esac
exit 2
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_WORK/apt-get"
STUB
cat > "$work/bin/locale" <<'STUB'
#!/usr/bin/env bash
echo pt_BR.utf8
STUB
chmod +x "$work/bin/"*
export STUB_WORK=$work PATH="$work/bin:$PATH"

# Every package install-deps.sh asks for, for amd64 (fonts for all), then Qt 5 for i386 only.
packages=$(sed -n '/^packages=(/,/^)/p' "$scripts/install-deps.sh" | sed '1d;$d' | tr -s ' \n' '\n\n' | grep -v '^$')
for p in $packages; do
  case "$p" in qtbase5-dev) ;; fonts-*) echo "$p all" ;; *) echo "$p amd64" ;; esac
done > "$work/installed"
echo "qtbase5-dev i386" >> "$work/installed"

bash "$scripts/install-deps.sh" > "$work/out" 2>&1 || fail "install-deps.sh failed: $(cat "$work/out")"
grep -q "^install .*qtbase5-dev" "$work/apt-get" 2>/dev/null || fail "the machine's own qtbase5-dev was not installed: $(cat "$work/apt-get" 2>/dev/null)"
[ "$(grep '^install' "$work/apt-get" | wc -w)" -eq 5 ] || fail "more than qtbase5-dev was installed: $(cat "$work/apt-get")"
bash "$scripts/qt5-dir.sh" > "$work/dir" 2>&1 && fail "qt5-dir.sh took the i386 Qt 5 for the machine's own: $(cat "$work/dir")"

echo "qtbase5-dev amd64" >> "$work/installed"
rm -f "$work/apt-get"
bash "$scripts/install-deps.sh" > "$work/out" 2>&1 || fail "install-deps.sh failed: $(cat "$work/out")"
[ ! -e "$work/apt-get" ] || fail "apt-get ran with everything installed: $(cat "$work/apt-get")"
[ "$(bash "$scripts/qt5-dir.sh")" = /usr/lib/x86_64-linux-gnu/cmake/Qt5 ] || fail "qt5-dir.sh: $(bash "$scripts/qt5-dir.sh" 2>&1)"
[ "$(bash "$scripts/qt5-dir.sh" i386)" = /usr/lib/i386-linux-gnu/cmake/Qt5 ] || fail "qt5-dir.sh i386: $(bash "$scripts/qt5-dir.sh" i386 2>&1)"
echo "scripts on a multiarch machine passed"
