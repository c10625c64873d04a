#!/usr/bin/env bash
# Size, SSIM against the source and encode time of today's codecs at their defaults, next to
# MP4's H.264, on a 1080p clip. Goal: H.265 and AV1 within 0.002 of H.264's SSIM at no more
# than 60 % of its size.
#   bench/quality.sh [build folder] [seconds of clip]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
length="${2:-10}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Footage with detail, motion and grain, kept nearly lossless as the reference.
source="$work/source.mkv"
# (Moving colour fields under a test pattern; a fractal source would take minutes to draw.)
ffmpeg -v error -nostdin -y -f lavfi -i "gradients=size=1920x1080:rate=30:speed=0.03:nb_colors=4" \
  -f lavfi -i "testsrc2=size=1920x1080:rate=30" \
  -filter_complex "[0:v][1:v]blend=all_mode=overlay:all_opacity=0.35,noise=alls=6:allf=t,format=yuv420p" \
  -t "$length" -c:v libx264 -preset ultrafast -qp 0 -an "$source"

run() { # label, profile, extension, extra options...
  local label="$1" profile="$2" ext="$3"
  shift 3
  rm -rf "$work/out" && mkdir -p "$work/out"
  local t
  t=$(seconds_of "$program" --convert --no-copy --profile "$profile" --resolution "Keep original" "$@" \
    --output "$work/out" "$source")
  local out="$work/out/source.$ext"
  printf '%s|%s|%s|%s\n' "$label" "$(bytes_of "$out")" "$(ssim_of "$out" "$source")" "$t"
}

results=()
results+=("$(run "MP4 (H.264)" MP4 mp4 --video-bitrate "Quality: standard")")
results+=("$(run "MKV (H.265)" MKV mkv)")
results+=("$(run "HEVC (H.265)" HEVC mp4)")
results+=("$(run "WebM (VP9)" WebM webm)")
results+=("$(run "MKV (AV1)" MKV mkv --video-codec AV1)")

base_bytes=$(echo "${results[0]}" | cut -d'|' -f2)
base_ssim=$(echo "${results[0]}" | cut -d'|' -f3)
printf '%s s of 1080p30, sizes and SSIM against the source\n' "$length"
printf '%-14s %10s %8s %9s %9s %8s\n' profile "size kB" "% H.264" SSIM "diff" "time s"
for r in "${results[@]}"; do
  IFS='|' read -r label bytes ssim t <<<"$r"
  printf '%-14s %10d %7.0f%% %9.4f %+9.4f %8.1f\n' "$label" $((bytes / 1000)) \
    "$(echo "100 * $bytes / $base_bytes" | bc -l)" "$ssim" "$(echo "$ssim - $base_ssim" | bc -l)" "$t"
done
