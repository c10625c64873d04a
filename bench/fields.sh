#!/usr/bin/env bash
# The share of the fields measurement in a run: a 20 s 720p H.264 clip that "iPhone & iPad"
# copies, and the same clip converted (--no-copy), each with interlacing Automatic (measured)
# against Off (not measured), held to two cores.
#   bench/fields.sh [build folder] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-3}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cores=()
command -v taskset >/dev/null && cores=(taskset -c 0,1)

clip="$work/clip.mp4"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=20" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" -ac 2 \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 128k "$clip"

# The median of the rounds of one way of running.
run() {
  local times=()
  for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    times+=("$(QT_QPA_PLATFORM=offscreen seconds_of "${cores[@]}" "$program" --convert --profile "iPhone & iPad" \
      --output "$work/out" "$@" "$clip")")
  done
  median "${times[@]}"
}

copyAuto=$(run --interlacing auto)
copyOff=$(run --interlacing off)
convAuto=$(run --no-copy --interlacing auto)
convOff=$(run --no-copy --interlacing off)
printf 'clip: 20 s of 720p30 H.264 + AAC-LC, %s rounds (median), two cores\n' "$rounds"
printf 'copy:       automatic %6.2f s, off %6.2f s, the look %6.2f s = %5.1f %%\n' \
  "$copyAuto" "$copyOff" "$(echo "$copyAuto - $copyOff" | bc -l)" "$(echo "100 * ($copyAuto - $copyOff) / $copyAuto" | bc -l)"
printf 'conversion: automatic %6.2f s, off %6.2f s, the look %6.2f s = %5.1f %%\n' \
  "$convAuto" "$convOff" "$(echo "$convAuto - $convOff" | bc -l)" "$(echo "100 * ($convAuto - $convOff) / $convAuto" | bc -l)"
