#!/usr/bin/env bash
# A phone's 1080p recording that already fits "Android", copied by the program against the
# plain `ffmpeg -i clip -c copy out.mp4`: what the program adds to the copy itself (its start-up,
# the probe, the read-back of the output). Runs alternate, and the ratio is taken pair by pair.
# Goal: at most 1.2x.
#   bench/copy_start.sh [build folder] [seconds of clip] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
length="${2:-8}"
rounds="${3:-9}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

clip="$work/phone.mp4"
make_phone_clip "$clip" "$length"

# Wall and processor seconds ("wall cpu") of a command, its output thrown away: on a shared
# machine the processor time is the steadier figure.
wall_and_cpu() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" </dev/null >/dev/null 2>&1
  awk '{print $1, $2 + $3}' "$work/time"
}

ours=() plain=() wall=() cpu=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out" && mkdir -p "$work/out"
  read -r ow oc < <(wall_and_cpu "$program" --convert --profile Android --output "$work/out" "$clip")
  [ -s "$work/out/phone.mp4" ] || { echo "the program wrote no output" >&2; exit 1; }
  rm -f "$work/plain.mp4"
  read -r pw pc < <(wall_and_cpu ffmpeg -nostdin -v error -y -i "$clip" -c copy "$work/plain.mp4")
  ours+=("$ow/$oc") plain+=("$pw/$pc")
  wall+=("$(echo "$ow / $pw" | bc -l)") cpu+=("$(echo "$oc / $pc" | bc -l)")
done
range() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | cut -c1-4 | paste -sd' ' | sed 's/ / .. /'; }
printf 'clip: %s s of 1080p30 H.264 High 4.1 + AAC-LC, profile Android, %s alternating rounds (medians)\n' "$length" "$rounds"
printf 'our copy:       wall %6.3f s  cpu %6.3f s\n' "$(median "${ours[@]%/*}")" "$(median "${ours[@]#*/}")"
printf 'ffmpeg -c copy: wall %6.3f s  cpu %6.3f s\n' "$(median "${plain[@]%/*}")" "$(median "${plain[@]#*/}")"
printf 'our copy / ffmpeg -c copy: wall %5.2fx (pairs %s), cpu %5.2fx (pairs %s); goal <= 1.2x\n' \
  "$(median "${wall[@]}")" "$(range "${wall[@]}")" "$(median "${cpu[@]}")" "$(range "${cpu[@]}")"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
