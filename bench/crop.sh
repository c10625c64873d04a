#!/usr/bin/env bash
# The black-bar measurement of a 10-minute 1080p film (2.40:1 in a 16:9 frame, key frames
# every 10 s as a film's encoder places them), against converting the same file with
# "Android" (--no-copy), both held to two cores. Goals: the measurement under 3 s, and at
# most 2 % of the conversion's time.
#   bench/crop.sh [build folder] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-3}"
program="$build/bin/Cindervale"
measure="$build/bin/bench_bars"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cores=()
command -v taskset >/dev/null && cores=(taskset -c 0,1)

film="$work/film.mp4"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1920x800:rate=24:duration=600" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=600" -ac 2 \
  -vf "pad=1920:1080:0:140:black" -c:v libx264 -preset ultrafast -g 240 -pix_fmt yuv420p \
  -c:a aac -b:a 128k "$film"

looks=()
for ((i = 0; i < rounds; i++)); do
  looks+=("$(seconds_of "${cores[@]}" "$measure" "$film")")
done
found="$("${cores[@]}" "$measure" "$film" | cut -d' ' -f2-)"
rm -rf "$work/out" && mkdir -p "$work/out"
convert="$(seconds_of "${cores[@]}" "$program" --convert --no-copy --profile Android --output "$work/out" "$film")"
m=$(median "${looks[@]}")
printf 'film: 600 s of 1080p24 H.264 with bars 140/140 + AAC-LC, %s rounds of the measurement (median), two cores\n' "$rounds"
printf 'found:                 %s\n' "$found"
printf 'measurement:           %8.2f s (goal < 3 s)\n' "$m"
printf 'converting (Android):  %8.2f s\n' "$convert"
printf 'share of a conversion: %8.2f %% (goal <= 2 %%)\n' "$(echo "100 * $m / $convert" | bc -l)"
