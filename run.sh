#!/usr/bin/env bash
# Installs what is missing, builds, and starts Cindervale (arguments are passed on).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" "$here/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display found. Start it under a virtual one:  xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec "$here/build/bin/Cindervale" "$@"
