#!/usr/bin/env bash
# Median time from process start to the main window's first paint under Xvfb.
#   bench/startup.sh [build folder] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-9}"
bin="$build/bin/bench_startup"
[ -x "$bin" ] || { echo "build the target bench_startup first" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  for i in \$(seq $runs); do '$bin' 2>/dev/null; done" | sort -n | awk '
  { v[NR] = $1 }
  END { printf "startup to first paint, %d runs: median %.0f ms (min %.0f, max %.0f; goal < 500 ms)\n",
        NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
