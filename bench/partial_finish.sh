#!/usr/bin/env bash
# How long an encoder takes to finish a file after "q": a "+faststart" MP4 rewrites the whole
# file to put its index first, so the time grows with the size of the partial file (the stop
# waits for it, bounded by EncoderRunner::finishBoundMs); x264's look-ahead is emptied first.
#   bench/partial_finish.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Seconds from "q" to the encoder's end, once its output has reached the given bytes.
finish_after() {
  local bytes=$1 output=$2
  shift 2
  rm -f "$output" "$work/in"
  mkfifo "$work/in"
  ffmpeg -nostats -v error -y "$@" "$output" <"$work/in" >/dev/null 2>&1 &
  local pid=$!
  exec 3>"$work/in"
  while [ "$(stat -c %s "$output" 2>/dev/null || echo 0)" -lt "$bytes" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
  done
  local size start end
  size=$(stat -c %s "$output" 2>/dev/null || echo 0)
  start=$(date +%s.%N)
  echo q >&3
  wait "$pid" || true
  end=$(date +%s.%N)
  exec 3>&-
  printf '%10d %8.2f %10s\n' "$size" "$(echo "$end - $start" | bc -l)" \
    "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output" || echo unreadable)"
}

ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1280x720:rate=30,noise=alls=30:allf=t" -t 12 \
  -c:v rawvideo -pix_fmt yuv420p "$work/raw.nut"
printf '%s\n' "+faststart MOV, picture copied (the rewrite alone): bytes at q, seconds to finish, duration"
for mb in 50 200 400; do
  finish_after $((mb * 1000000)) "$work/copy.mov" -i "$work/raw.nut" -c:v copy -movflags +faststart -f mov
done
printf '%s\n' "+faststart MP4, x264 veryslow 640x480 (the look-ahead, then the rewrite)"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=640x480:rate=25" -f lavfi -i sine -t 40 \
  -c:v mpeg4 -q:v 5 -c:a aac "$work/clip.mkv"
finish_after 1 "$work/slow.mp4" -i "$work/clip.mkv" -c:v libx264 -preset veryslow -pix_fmt yuv420p -c:a aac \
  -movflags +faststart -f mp4
