#!/usr/bin/env bash
# Set up, build the program and the test suite, and run the whole suite
# (ctest arguments may follow, e.g. -R Members). Without arguments, the tests
# whose outcome depends on the fonts a machine has (the layout check of every
# window in both languages, with and without a window manager, the money
# grids, the amounts and dates painted with the longest values, the README
# pictures) then run once more with the Noto fonts hidden
# from fontconfig, as on a desktop without them: the program draws with its
# own faces either way.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/phases.sh"
bash "$here/scripts/build.sh"
cd "$here/build"
QT_QPA_PLATFORM=offscreen phase suite ctest --output-on-failure -j"$(nproc)" "$@"
if [ $# -eq 0 ]; then
  FONT_TESTS='EveryWindow/(Windows|NoWindowManager)\.|ControlsDrawWithTheProgramsFacesOnly'
  FONT_TESTS+='|LayoutCheck\.|Balances\.|HubHeadings\.|LinesGrid\.|ReadmePictures\.|Fonts\.'
  FONT_TESTS+='|EveryWindowOfFigures/|EveryGridAndBox/'
  conf="$here/build/fonts-without-noto.conf"
  cat >"$conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">${FONTCONFIG_FILE:-/etc/fonts/fonts.conf}</include>
  <selectfont><rejectfont><glob>*/truetype/noto/*</glob></rejectfont></selectfont>
</fontconfig>
CONF
  FONTCONFIG_FILE="$conf" QT_QPA_PLATFORM=offscreen phase "font tests without Noto" \
    ctest --output-on-failure -j"$(nproc)" -R "$FONT_TESTS"
fi
