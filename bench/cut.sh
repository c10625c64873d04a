#!/usr/bin/env bash
# Cutting 10 s out of a 2-minute 1080p H.264 recording that already fits "Android": the
# program's exact cut of a stream that fits, against converting the same range (--no-copy),
# and against a plain keyframe copy (ffmpeg -ss ... -c copy, which starts at the keyframe
# before the in point). Goals: the exact cut at least 10x faster than converting, and at
# most 2x the keyframe copy.
#   bench/cut.sh [build folder] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-1}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Keyframes every 2 s, as a phone writes them; the in point falls between two of them.
clip="$work/phone.mp4"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=120" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=120" -ac 2 \
  -c:v libx264 -preset ultrafast -profile:v high -level:v 4.1 -pix_fmt yuv420p -g 60 -keyint_min 60 \
  -sc_threshold 0 -b:v 8M -maxrate 10M -bufsize 10M -c:a aac -b:a 128k "$clip"
cut_in=60.3
cut_out=70.3

exact=() convert=() keyframe=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out" && mkdir -p "$work/out"
  exact+=("$(seconds_of "$program" --convert --profile Android --cut "$cut_in-$cut_out" --output "$work/out" "$clip")")
  rm -rf "$work/out" && mkdir -p "$work/out"
  convert+=("$(seconds_of "$program" --convert --no-copy --profile Android --cut "$cut_in-$cut_out" --output "$work/out" "$clip")")
  keyframe+=("$(seconds_of ffmpeg -nostdin -y -ss "$cut_in" -i "$clip" -t 10 -c copy "$work/keyframe.mp4")")
done
x=$(median "${exact[@]}")
c=$(median "${convert[@]}")
k=$(median "${keyframe[@]}")
printf 'clip: 120 s of 1080p30 H.264 High 4.1 + AAC-LC, cut %s-%s, profile Android, %s rounds (medians)\n' \
  "$cut_in" "$cut_out" "$rounds"
printf 'exact cut (stream fits): %8.2f s\n' "$x"
printf 'converting the range:    %8.2f s\n' "$c"
printf 'keyframe copy (ffmpeg):  %8.2f s\n' "$k"
printf 'converting / exact:      %8.1fx (goal >= 10x)\n' "$(echo "$c / $x" | bc -l)"
printf 'exact / keyframe copy:   %8.1fx (goal <= 2x)\n' "$(echo "$x / $k" | bc -l)"
