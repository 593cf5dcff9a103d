#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping what is already there.
# python3-openpyxl reads the spreadsheet output back in the tests. With --demo, only what
# run-demo.sh needs: Qt 6, SQLite, qpdf and libxlsxwriter to build the library, the tool and the
# host, Qt's own texts in Portuguese, fonts for the report, the plant's locale. With --fuzz, also
# clang and its runtime libraries (libFuzzer, the sanitizers) for fuzz/. With --win32, also what
# the 32-bit Windows build needs (the mingw-w64 cross compilers with posix threads, Wine, Xvfb,
# dpkg-dev and Tcl to build the dependencies from Debian's sources, QEMU for a guest kernel that
# runs Wine where this one cannot), and then the dependencies
# themselves: scripts/win32-deps.sh, which reuses what an earlier run built. Either way the locale
# pt_BR.UTF-8 is made available: the demo runs in it.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite
  qtbase5-dev libqt5sql5-sqlite
  libsqlite3-dev sqlite3
  libqpdf-dev libxlsxwriter-dev
  poppler-utils fonts-liberation fonts-dejavu-core
  ccache libxkbcommon-dev locales
  qt6-translations-l10n qttranslations5-l10n
  python3-openpyxl
  # A real print queue for the printing tests (scripts/cups-server.sh): a private cupsd, its tools
  # (lpadmin, lpstat, cupsdisable) and cups-filters' generic PDF printer, whose output a file
  # device keeps. Qt prints through CUPS with the plugin its print support package carries.
  cups cups-client cups-filters
  # The real server the tests run the module against, with Oracle's functions, and Qt's driver.
  postgresql postgresql-15-orafce libqt6sql6-psql libqt5sql5-psql
  # PostgreSQL's own parser as a library: the statement bridge's PostgreSQL text is checked with
  # it, without a server (tst_bridge_postgres, fuzz_sql_bridge).
  libpg-query-dev
  # The production word size: a 32-bit build against Debian's i386 Qt 5 (multiarch), its
  # programs run under qemu-i386 (cmake/i686-linux-gnu.cmake).
  g++-i686-linux-gnu qemu-user
  qtbase5-dev:i386 libqt5sql5-sqlite:i386 libqt5sql5-psql:i386
  libsqlite3-dev:i386 libqpdf-dev:i386 libxlsxwriter-dev:i386 libpg-query-dev:i386
)
if [ "${1:-}" = "--demo" ]; then
  # libxkbcommon-dev: Qt 6's CMake package looks for it and says so when it is missing.
  packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-sqlite libxkbcommon-dev
    libsqlite3-dev libqpdf-dev libxlsxwriter-dev
    fonts-liberation fonts-dejavu-core locales
    qt6-translations-l10n
  )
elif [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
elif [ "${1:-}" = "--win32" ]; then
  # The posix thread model: QtTest and the module use std::mutex. dpkg-dev unpacks Debian's
  # source packages, tcl makes SQLite's amalgamation, xdotool drives windows under Xvfb and
  # x11-utils looks at them; fonttools names a metric twin of Arial for the report's comparison
  # with the Linux build, which reads the page images with PIL (scripts/test-win32.sh). QEMU and
  # a static busybox boot the guest kernel that runs Wine where this kernel cannot start 32-bit
  # programs (scripts/win32-guest.sh).
  packages+=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
             wine wine32:i386 wine32-preloader:i386 xvfb xdotool x11-utils python3-fonttools python3-pil dpkg-dev tcl
             qemu-system-x86 busybox-static)
fi
# A package counts when it is installed for the architecture its name gives ("name:i386"), else
# for the machine's own (or for all): with another architecture's copy beside it, a plain name
# matches that copy too, and apt-get installs the machine's own under the plain name.
arch=$(dpkg --print-architecture)
# The list is read whole before grep looks at it: grep -q stops at its first match, and a
# dpkg-query still writing a second architecture's line would die of SIGPIPE and fail the
# pipeline (pipefail), now and then, under load.
installed() {
  local want=$arch status
  case $1 in *:*) want=${1##*:} ;; esac
  status=$(dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null) || return 1
  grep -qxE "install ok installed ($want|all)" <<< "$status"
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} packages (and what they depend on): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another architecture's packages come once dpkg knows the architecture.
  for foreign in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$foreign" || dpkg --add-architecture "$foreign"
  done
  apt-get update -qq
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "The ${#packages[@]} packages needed are installed."
fi
# The plant's locale, compiled from the locales package's sources (a fresh Debian has only C.UTF-8).
if ! locale -a 2>/dev/null | grep -qiE '^pt_BR\.utf-?8$'; then
  echo "Making the locale pt_BR.UTF-8 available"
  localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
if [ "${1:-}" = "--win32" ]; then
  bash "$(dirname "$0")/win32-deps.sh"
fi
