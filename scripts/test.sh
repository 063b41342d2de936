#!/usr/bin/env bash
# Set up, build the program and the test suite, and run the whole suite
# (ctest arguments may follow, e.g. -R Members).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/phases.sh"
bash "$here/scripts/build.sh"
cd "$here/build"
QT_QPA_PLATFORM=offscreen phase suite ctest --output-on-failure -j"$(nproc)" "$@"
