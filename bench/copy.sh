#!/usr/bin/env bash
# A phone's 1080p recording that already fits "Android": copied as it is against encoded
# again (--no-copy). Goal: the copy at least 20 times faster.
#   bench/copy.sh [build folder] [seconds of clip] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
length="${2:-30}"
rounds="${3:-3}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

clip="$work/phone.mp4"
make_phone_clip "$clip" "$length"

copy=() encode=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out" && mkdir -p "$work/out"
  copy+=("$(seconds_of "$program" --convert --profile Android --output "$work/out" "$clip")")
  rm -rf "$work/out" && mkdir -p "$work/out"
  encode+=("$(seconds_of "$program" --convert --no-copy --profile Android --output "$work/out" "$clip")")
done
c=$(median "${copy[@]}")
e=$(median "${encode[@]}")
printf 'clip: %s s of 1080p30 H.264 High 4.1 + AAC-LC, profile Android, %s rounds (medians)\n' "$length" "$rounds"
printf 'copied:     %8.2f s\n' "$c"
printf 're-encoded: %8.2f s\n' "$e"
printf 'speed-up:   %8.1fx (goal >= 20x)\n' "$(echo "$e / $c" | bc -l)"
