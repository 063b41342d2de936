#!/usr/bin/env bash
# Takes the README's pictures again: sets up and builds, then runs the
# picture test, which writes docs/pictures/*.png (main menu, member record,
# finance hub, printed receipt, seating map).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
mkdir -p "$here/docs/pictures"
TOVEL_README_PICTURES="$here/docs/pictures" QT_QPA_PLATFORM=offscreen \
  "$here/build/tests/app/app_tests" --gtest_filter='ReadmePictures.*'
