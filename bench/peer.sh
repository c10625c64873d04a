#!/usr/bin/env bash
# Three of our device and web profiles against a peer converter's closest presets (HandBrakeCLI,
# Debian's handbrake-cli, needed by this script only), on clips made with lavfi: a phone's 1080p30
# recording (a test pattern with a little sensor noise, H.264 at the 17 Mb/s a phone's camera
# writes), and 1080p, 720p and 480p clips under heavy noise at a near-lossless rate, where every
# encoder spends its time writing bits rather than searching for motion. Runs alternate; each row
# prints the wall-time ratio (ours / peer, median of the pairs) and the SSIM of each output
# against its source. Our streams are always encoded (--no-copy): a source that fits would
# otherwise only be copied.
#   bench/peer.sh [build folder] [seconds of clip] [rounds] [clips, e.g. "phone 1080 720 480"]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
length="${2:-20}"
rounds="${3:-3}"
sizes="${4:-phone 1080 720 480}"
program="$build/bin/Cindervale"
peer="$(command -v HandBrakeCLI || true)"
if [ -z "$peer" ]; then
  echo "HandBrakeCLI is not installed (Debian: apt-get install handbrake-cli): nothing to compare with" >&2
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Ours and the peer's closest preset, one pair a line.
pairs=$'Android|Android 1080p30\niPhone & iPad|Apple 1080p30 Surround\nYouTube HD|Creator 1080p60'

# SSIM (All) of an output against its source, the output scaled to the source's size first.
ssim_against() {
  ffmpeg -nostdin -i "$1" -i "$2" -lavfi "[0:v][1:v]scale2ref=flags=bicubic[o][r];[o][r]ssim" -f null - 2>&1 \
    | sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}

clip_for() {
  local name=$1 height=$1 width noise=12 rate=(-crf 16)
  if [ "$name" = phone ]; then
    height=1080 noise=4 rate=(-b:v 17M -maxrate 20M -bufsize 20M)
  fi
  width=$((height * 16 / 9 / 2 * 2))
  local clip="$work/clip$name.mp4"
  [ -f "$clip" ] || ffmpeg -v error -nostdin -y \
    -f lavfi -i "testsrc2=size=${width}x$height:rate=30:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" -ac 2 \
    -vf "noise=alls=$noise:allf=t" -c:v libx264 -preset veryfast "${rate[@]}" -pix_fmt yuv420p \
    -c:a aac -b:a 192k "$clip"
  echo "$clip"
}

printf 'clips: %s s at 30 fps, test pattern with noise; %s alternating rounds; load average at start: %s\n' \
  "$length" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %-24s %6s %9s %9s %7s %9s %9s\n' profile "peer preset" source "ours s" "peer s" ratio "SSIM us" "SSIM peer"
for kind in $sizes; do
  clip="$(clip_for "$kind")"
  while IFS='|' read -r ours preset; do
    mine=() theirs=() ratios=()
    for ((i = 0; i < rounds; i++)); do
      rm -rf "$work/out" && mkdir -p "$work/out"
      o=$(seconds_of "$program" --convert --no-copy --profile "$ours" --output "$work/out" "$clip")
      p=$(seconds_of "$peer" -i "$clip" -o "$work/peer.mp4" --preset "$preset")
      mine+=("$o") theirs+=("$p") ratios+=("$(echo "$o / $p" | bc -l)")
    done
    ours_file="$work/out/$(basename "$clip")"
    [ -s "$ours_file" ] && [ -s "$work/peer.mp4" ] || { echo "no output for $ours / $preset" >&2; exit 1; }
    label="${kind}p"
    [ "$kind" = phone ] && label="phone"
    printf '%-14s %-24s %6s %9.2f %9.2f %6.2fx %9s %9s\n' "$ours" "$preset" "$label" \
      "$(median "${mine[@]}")" "$(median "${theirs[@]}")" "$(median "${ratios[@]}")" \
      "$(ssim_against "$ours_file" "$clip")" "$(ssim_against "$work/peer.mp4" "$clip")"
  done <<<"$pairs"
done
printf 'load average at end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
