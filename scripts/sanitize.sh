#!/usr/bin/env bash
# Builds a second tree (build-sanitize/) with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite there. A memory
# error or undefined behaviour ends the test that met it, so the run fails on
# the first report. Leak reports are off: the run looks for reads and writes
# of freed or foreign memory and for undefined behaviour.
# Usage: bash scripts/sanitize.sh [ctest arguments]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOVEL_SANITIZE=ON -DTOVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-sanitize" -j"$(nproc)"
cd "$here/build-sanitize"
# verify_asan_link_order=0: a station run under faketime has its library
# preloaded ahead of the sanitizer's runtime, which is refused otherwise.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
