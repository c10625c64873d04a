#!/usr/bin/env bash
# Four clips one at a time against two at a time, per profile: what running side by side
# gains at each output size, and what the program's own rule (--jobs 0) chooses.
#   bench/parallel.sh [build folder] [profiles...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
shift || true
profiles=("$@")
[ ${#profiles[@]} -eq 0 ] && profiles=("3GP" "iPod Classic" "iPhone" "MP4" "Android")
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

clips=()
for i in 1 2 3 4; do
  clip="$work/clip$i.mkv"
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=15" \
    -f lavfi -i "sine=frequency=$((200 * i)):duration=15" -c:v mpeg4 -q:v 3 -c:a mp3 "$clip"
  clips+=("$clip")
done

printf '%-14s %10s %10s %8s %s\n' profile "1 at once" "2 at once" gain "rule"
for profile in "${profiles[@]}"; do
  one=() two=()
  for round in 1 2; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    one+=("$(seconds_of "$program" --convert --jobs 1 --profile "$profile" --output "$work/out" "${clips[@]}")")
    rm -rf "$work/out" && mkdir -p "$work/out"
    two+=("$(seconds_of "$program" --convert --jobs 2 --profile "$profile" --output "$work/out" "${clips[@]}")")
  done
  a=$(median "${one[@]}")
  b=$(median "${two[@]}")
  # What the rule picks: the most files the terminal line shows running at once.
  rm -rf "$work/out" && mkdir -p "$work/out"
  rule=$("$program" --convert --profile "$profile" --output "$work/out" "${clips[@]}" 2>/dev/null \
    | grep -c '^files ' || true)
  [ "$rule" -gt 0 ] && rule="2 at once" || rule="1 at once"
  printf '%-14s %9.1fs %9.1fs %7.2fx %s\n' "$profile" "$a" "$b" "$(echo "$a / $b" | bc -l)" "$rule"
done
