#!/usr/bin/env bash
# Makes the seeds of fuzz_stream_copy, fuzz_keyframes and fuzz_x264_record: tiny H.264 (x264,
# with its record of how it was made) and AAC clips in MP4, Matroska and MPEG-TS from lavfi
# sources, each prefixed with the bytes the target reads first (see the targets' sources).
# The seeds are committed; run this only to make them afresh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
copy="$here/fuzz_stream_copy"
keys="$here/fuzz_keyframes"
record="$here/fuzz_x264_record"
mkdir -p "$copy" "$keys" "$record"

video="testsrc=size=64x48:rate=10:duration=1"
audio="sine=frequency=440:sample_rate=16000:duration=1"
sound=(-c:a aac -b:a 12k -ac 1)

# A keyframe every fourth frame, so that a cut of the second has some to run between.
clip() {
  local out=$1
  shift
  ffmpeg -nostdin -v error -y -f lavfi -i "$video" -f lavfi -i "$audio" "$@" "$work/$out"
}
clip h264-aac.mp4 -c:v libx264 -preset ultrafast -g 4 "${sound[@]}"
clip h264-aac.ts -c:v libx264 -preset ultrafast -g 4 "${sound[@]}"
# B-frames: presentation and decoding times apart, an edit list in MP4; and the picture's
# rotation, which a copy carries over.
clip bframes.mp4 -c:v libx264 -preset fast -bf 2 -g 5 -keyint_min 5 "${sound[@]}"
ffmpeg -nostdin -v error -y -i "$work/bframes.mp4" -c copy -metadata:s:v:0 rotate=90 \
  "$work/h264-bframes-aac.mp4"
# Matroska with what a copy carries beyond the streams: a subtitle track, a chapter, tags.
printf '1\n00:00:00,100 --> 00:00:00,800\nhello\n' > "$work/words.srt"
printf ';FFMETADATA1\ntitle=seed\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\ntitle=one\n' \
  > "$work/chapters.txt"
ffmpeg -nostdin -v error -y -f lavfi -i "$video" -f lavfi -i "$audio" -i "$work/words.srt" \
  -i "$work/chapters.txt" -map 0 -map 1 -map 2 -map_metadata 3 -map_chapters 3 \
  -c:v libx264 -preset ultrafast -g 4 "${sound[@]}" -c:s srt -metadata:s:s:0 language=eng \
  "$work/h264-aac-subs.mkv"

# name prefix-bytes (printf escapes) file
seed() {
  local out=$1 prefix=$2 file=$3
  { printf "$prefix"; cat "$work/$file"; } > "$out"
}

# The first byte: source extension, output container, streams mapped, subtitles dropped.
seed "$copy/mp4-to-mkv" '\x34' h264-aac.mp4
seed "$copy/ts-to-mp4" '\x32' h264-aac.ts
seed "$copy/bframes-mp4-to-ts" '\x38' h264-bframes-aac.mp4
seed "$copy/mkv-subs-to-mkv" '\x75' h264-aac-subs.mkv
seed "$copy/mkv-subs-to-mp4-without-subs" '\xf1' h264-aac-subs.mkv
seed "$copy/ts-to-mov" '\x3e' h264-aac.ts

# The first byte: extension and number of ranges less one; then per range the gap before it
# and its length, in 10 ms.
seed "$keys/mp4-one-range" '\x00\x00\x19\x00\x32' h264-aac.mp4
seed "$keys/ts-one-range-to-the-end" '\x02\x00\x1e\x00\x64' h264-aac.ts
seed "$keys/bframes-mp4-two-ranges" '\x10\x00\x0a\x00\x1e\x00\x14\x00\x1e' h264-bframes-aac.mp4
seed "$keys/mkv-three-ranges" '\x21\x00\x05\x00\x0f\x00\x0a\x00\x0f\x00\x0a\x00\x0f' h264-aac-subs.mkv

# The first picture packet of each clip, where x264 leaves its record, after a level byte;
# and records of the kinds a copied cut refuses or reads otherwise.
packet() {
  local out=$1 level=$2 file=$3
  ffmpeg -nostdin -v error -y -i "$work/$file" -map 0:v:0 -c copy -frames:v 1 -f data "$work/packet"
  { printf "$level"; cat "$work/packet"; } > "$record/$out"
}
packet mp4-first-packet '\x0a' h264-aac.mp4
packet mkv-first-packet '\x0a' h264-aac-subs.mkv
packet ts-first-packet '\x0a' h264-aac.ts
packet bframes-first-packet '\x0b' h264-bframes-aac.mp4
variant() {
  local out=$1
  shift
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.2" \
    -c:v libx264 "$@" -frames:v 1 -f h264 "$work/variant.h264"
  { printf '\x29'; cat "$work/variant.h264"; } > "$record/$out"
}
variant interlaced -preset ultrafast -flags +ildct+ilme
variant open-gop -preset veryfast -x264-params open-gop=1
variant constant-qp -preset ultrafast -qp 20
variant average-rate -preset veryfast -b:v 100k
variant custom-matrix -preset ultrafast -x264-params cqm=jvt
