#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/: every
# target the default build has (the program and the test suite), or only the
# targets named (e.g. `bash scripts/build.sh tovel`).
# A new build/ is configured as the "Fast" build (optimised, no debug
# information: the quickest to build and run the suite); a build/ configured
# already keeps its build type and options.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/phases.sh"
phase set-up bash "$here/scripts/setup.sh"
configure=(cmake -S "$here" -B "$here/build" -G Ninja)
if [ ! -f "$here/build/CMakeCache.txt" ]; then configure+=(-DCMAKE_BUILD_TYPE=Fast); fi
phase configure "${configure[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
phase build cmake --build "$here/build" -j"$(nproc)" "${targets[@]}"
