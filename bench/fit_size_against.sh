#!/usr/bin/env bash
# "Fit to size" of one build against another (an earlier one, to see what a change gained), the
# two run in turn on the same clips: a phone's 30 s 1080p30 recording (a little sensor noise,
# H.264 at 17 Mb/s) to 25 MB, which takes two passes, and to 100 MB, which it already fits; and
# a 2 s phone clip of under 1 MB to 25 MB. Each row prints the medians, their ratio (this build
# / the other) and the bytes each wrote.
#   bench/fit_size_against.sh BUILD OTHER_BUILD [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 BUILD OTHER_BUILD [rounds]" >&2; exit 2; }
ours="$(cd "$1" && pwd)/bin/Cindervale"
other="$(cd "$2" && pwd)/bin/Cindervale"
rounds="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

phone_clip() {
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$2" -ac 2 -vf "noise=alls=4:allf=t" \
    -c:v libx264 -preset veryfast -profile:v high -level:v 4.1 -b:v "$3" -maxrate 20M -bufsize 20M \
    -pix_fmt yuv420p -c:a aac -b:a 128k "$1"
}
phone_clip "$work/long.mp4" 30 17M
phone_clip "$work/short.mp4" 2 3M

printf 'load average at start: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %6s %9s %9s %7s %11s %11s\n' clip target "this s" "other s" ratio "this bytes" "other bytes"
for row in "long 25" "long 100" "short 25"; do
  read -r name mb <<<"$row"
  mine=() theirs=() ratios=()
  for ((i = 0; i < rounds; i++)); do
    for who in this other; do
      program=$ours
      [ $who = other ] && program=$other
      rm -rf "$work/$who" && mkdir -p "$work/$who"
      t=$(seconds_of "$program" --convert --profile "Fit to size" --video-bitrate "$mb" \
        --output "$work/$who" "$work/$name.mp4")
      [ $who = this ] && mine+=("$t") || theirs+=("$t")
    done
    ratios+=("$(echo "${mine[-1]} / ${theirs[-1]}" | bc -l)")
  done
  printf '%-10s %4sMB %9.2f %9.2f %6.3fx %11d %11d\n' "$name" "$mb" "$(median "${mine[@]}")" \
    "$(median "${theirs[@]}")" "$(median "${ratios[@]}")" "$(bytes_of "$work/this/$name.mp4")" \
    "$(bytes_of "$work/other/$name.mp4")"
done
