#!/usr/bin/env bash
# Set up, build and start the program on its default data folder
# (pass --folder DIR to use another one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
exec "$here/build/tovel" "$@"
