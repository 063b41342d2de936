#!/usr/bin/env bash
# Takes the pictures: the README's again (docs/pictures/*.png: main menu,
# member record, finance hub, printed receipt, seating map), through their
# test, and the pictures for a person to look at (the payment window, the
# file swaps' and the conversion's messages, in Hebrew and in English) by
# the picture tools (the *_pictures.cpp files of the test folders), under a
# virtual screen, into DIR (build/pictures unless named).
# Usage: bash scripts/pictures.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shots="$(realpath -m "${1:-$here/build/pictures}")"
bash "$here/scripts/build.sh" app_tests pictures
mkdir -p "$here/docs/pictures"
TOVEL_README_PICTURES="$here/docs/pictures" QT_QPA_PLATFORM=offscreen \
  "$here/build/tests/app/app_tests" --gtest_filter='ReadmePictures.*'
mkdir -p "$shots"
for tool in $(find "$here/build/tests" -name '*_pictures' -type f -perm -u+x | sort); do
  echo "== $(basename "$tool")"
  TOVEL_SCREENSHOT_DIR="$shots" TOVEL_SHOT_DIR="$shots" TOVEL_SWAP_PICTURES="$shots" \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$tool"
done
echo "pictures to look at: $shots"
