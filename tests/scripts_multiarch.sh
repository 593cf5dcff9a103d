#!/usr/bin/env bash
# install-deps.sh and qt5-dir.sh on a machine that also holds Debian's i386 Qt 5 (multiarch, as
# the 32-bit build needs): a plain name counts only when installed for the machine's own
# architecture, a "name:i386" only for i386, and Qt 5's CMake folder is the one asked for; i386
# is made known to dpkg before its packages are installed. dpkg, dpkg-query, apt-get and locale
# are stand-ins reading a package list of the test; nothing is installed.
set -u
scripts=$1 work=$2
fail() { echo "$1"; exit 1; }
rm -rf "$work"
mkdir -p "$work/bin"

# The stand-ins: $work/installed holds "name architecture" lines.
cat > "$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$STUB_WORK/foreign" 2>/dev/null ;;
  --add-architecture) echo "$2" >> "$STUB_WORK/foreign"; echo "add $2" >> "$STUB_WORK/apt-get" ;;
  *) exit 2 ;;
esac
STUB
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
db=$STUB_WORK/installed
case "$1" in
  -W) name=${3%%:*} only=; found=1
      case $3 in *:*) only=${3##*:} ;; esac
      while read -r n a; do
        [ "$n" = "$name" ] && { [ -z "$only" ] || [ "$a" = "$only" ] || [ "$a" = all ]; } && { echo "install ok installed $a"; found=0; }
      done < "$db"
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

# Every package install-deps.sh asks for, for the architecture its name gives or amd64 (fonts
# for all), except the machine's own Qt 5: only its i386 copy is there.
packages=$(sed -n '/^packages=(/,/^)/p' "$scripts/install-deps.sh" | sed '1d;$d' | sed 's/#.*//' | tr -s ' \n' '\n\n' | grep -v '^$')
for p in $packages; do
  case "$p" in qtbase5-dev) ;; *:*) echo "${p%%:*} ${p##*:}" ;; fonts-*) echo "$p all" ;; *) echo "$p amd64" ;; esac
done > "$work/installed"
echo i386 > "$work/foreign"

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

# A machine that has never seen i386: the architecture is added before apt-get installs its packages.
grep -v " i386$" "$work/installed" > "$work/installed.own" && mv "$work/installed.own" "$work/installed"
rm -f "$work/apt-get" "$work/foreign"
bash "$scripts/install-deps.sh" > "$work/out" 2>&1 || fail "install-deps.sh failed: $(cat "$work/out")"
[ "$(head -n 1 "$work/apt-get")" = "add i386" ] || fail "i386 was not added before the install: $(cat "$work/apt-get")"
grep -q "^install .*qtbase5-dev:i386" "$work/apt-get" || fail "Qt 5 for i386 was not installed: $(cat "$work/apt-get")"
echo "scripts on a multiarch machine passed"
