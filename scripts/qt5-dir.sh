#!/usr/bin/env bash
# Prints the folder of Qt 5's CMake package (the value for -DQT_DIR) of the machine's own
# architecture, or of the Debian architecture given (i386 for the 32-bit build). Debian's
# multiarch puts each architecture's copy under /usr/lib, so the folder is asked of the package
# of that architecture, never found by name. Exits 1 with a message when that package is missing.
set -euo pipefail
arch=${1:-$(dpkg --print-architecture)}
config=$(dpkg-query -L "qtbase5-dev:$arch" 2>/dev/null | grep -m1 '/cmake/Qt5/Qt5Config\.cmake$' || true)
if [ -z "$config" ]; then
  echo "error: Qt 5's CMake package (Qt5Config.cmake) for $arch is missing: install the Debian package qtbase5-dev:$arch." >&2
  exit 1
fi
dirname "$config"
