#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need,
# skipping what is already there. The program draws with the culmus and DejaVu
# faces; fonts-noto-core is there as on an office desktop (LibreOffice brings
# it), where it becomes fontconfig's default face, so that the tests see the
# program keep its own faces (scripts/test.sh runs the tests that depend on
# the faces once more with it hidden).
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-multimedia-dev qt6-translations-l10n
  libsqlite3-dev sqlite3 libxcb1-dev
  mdbtools-dev mdbtools
  libgtest-dev libgmock-dev libbenchmark-dev
  culmus fonts-dejavu-core fontconfig fonts-noto-core
  xvfb xauth x11-apps imagemagick openbox
  poppler-utils hebcal
  clang-format xdg-utils valgrind faketime python3
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
