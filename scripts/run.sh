#!/usr/bin/env bash
# Set up, build the program alone (with its help pages) and start it on its
# default data folder (pass --folder DIR to use another one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" tovel
exec "$here/build/tovel" "$@"
