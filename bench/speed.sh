#!/usr/bin/env bash
# The encoder speed choices: time and SSIM of Faster, Balanced and Smaller file through
# "MP4" at the same bit rate, on two clips. Balanced is the profiles' own setting.
#   bench/speed.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -nostdin -y -f lavfi -i "gradients=size=1280x720:rate=25:speed=0.03:nb_colors=4" \
  -f lavfi -i "testsrc2=size=1280x720:rate=25" \
  -filter_complex "[0:v][1:v]blend=all_mode=overlay:all_opacity=0.35,noise=alls=5:allf=t,format=yuv420p" \
  -t 10 -c:v libx264 -preset ultrafast -qp 0 "$work/detail.mkv"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=10" \
  -vf "format=yuv420p" -c:v libx264 -preset ultrafast -qp 0 "$work/graphics.mkv"

printf '%-10s %-12s %8s %9s %8s\n' clip speed "time s" SSIM "kB"
for clip in detail graphics; do
  for speed in Faster Balanced "Smaller file"; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    t=$(seconds_of "$program" --convert --speed "$speed" --profile MP4 --resolution "Keep original" \
      --video-bitrate 1500 --output "$work/out" "$work/$clip.mkv")
    out="$work/out/$clip.mp4"
    printf '%-10s %-12s %8.1f %9.4f %8d\n' "$clip" "$speed" "$t" "$(ssim_of "$out" "$work/$clip.mkv")" \
      $(($(bytes_of "$out") / 1000))
  done
done
