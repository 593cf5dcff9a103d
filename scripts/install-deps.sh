#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping what is already there.
# With --fuzz, also clang and its runtime libraries (libFuzzer, the sanitizers) for fuzz/.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite
  qtbase5-dev libqt5sql5-sqlite
  libsqlite3-dev sqlite3
  libqpdf-dev
  poppler-utils fonts-liberation fonts-dejavu-core
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
