#!/usr/bin/env bash
# How close "Fit to size" comes to its size: clips of 10 s, 60 s and 5 min at 8 and 25 MB
# (goal: 90-100 % of the size, never over).
#   bench/fit_size.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-8s %-6s %10s %8s %8s\n' length target "bytes" share "time s"
for row in "10 1280x720 30" "60 640x360 25" "300 480x270 15"; do
  read -r seconds size fps <<<"$row"
  clip="$work/clip$seconds.mp4"
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=$size:rate=$fps:duration=$seconds" \
    -f lavfi -i "sine=frequency=300:duration=$seconds" -vf "noise=alls=25:allf=t" \
    -c:v libx264 -preset ultrafast -crf 16 -c:a aac -b:a 128k "$clip"
  for mb in 8 25; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    t=$(seconds_of "$program" --convert --profile "Fit to size" --video-bitrate "$mb" --resolution "Keep original" \
      --output "$work/out" "$clip")
    bytes=$(bytes_of "$work/out/clip$seconds.mp4")
    printf '%-8s %-6s %10d %7.1f%% %8.1f\n' "${seconds}s" "${mb}MB" "$bytes" \
      "$(echo "100 * $bytes / ($mb * 1000000)" | bc -l)" "$t"
  done
done
