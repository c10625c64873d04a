#!/usr/bin/env bash
# Makes the seeds of fuzz_probe: tiny clips from lavfi sources, each prefixed with the byte
# that picks its extension in fuzz_probe.cpp's table. The seeds are committed; run this only
# to make them afresh.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fuzz_probe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

video="testsrc=size=32x24:rate=5:duration=1.6"
audio="sine=frequency=440:sample_rate=22050:duration=1.6"

# name index extension input-and-codec-arguments...
make() {
  local name=$1 index=$2 ext=$3
  shift 3
  ffmpeg -nostdin -v error -y "$@" "$work/$name$ext"
  { printf "\\x$(printf %02x "$index")"; cat "$work/$name$ext"; } > "$out/$name"
}

make avi-mpeg4-mp3 1 .avi -f lavfi -i "$video" -f lavfi -i "$audio" \
  -c:v mpeg4 -b:v 20k -c:a libmp3lame -b:a 32k
make mp4-h264-aac 2 .mp4 -f lavfi -i "$video" -f lavfi -i "$audio" \
  -c:v libx264 -preset ultrafast -g 3 -c:a aac -b:a 16k
make mkv-vp8-vorbis 3 .mkv -f lavfi -i "$video" -f lavfi -i "$audio" \
  -c:v libvpx -b:v 20k -c:a libvorbis -q:a 0
make flv-flv1-mp3 4 .flv -f lavfi -i "$video" -f lavfi -i "$audio" \
  -c:v flv1 -b:v 20k -c:a libmp3lame -b:a 32k
make 3gp-h263-aac 5 .3gp -f lavfi -i "testsrc=size=128x96:rate=5:duration=1.6" \
  -f lavfi -i "$audio" -c:v h263 -b:v 20k -c:a aac -b:a 16k
make mpg-mpeg1-mp2 6 .mpg -f lavfi -i "testsrc=size=32x24:rate=24:duration=1.6" -f lavfi -i "$audio" \
  -c:v mpeg1video -b:v 30k -c:a mp2 -b:a 32k
make ts-mpeg2 8 .ts -f lavfi -i "testsrc=size=32x24:rate=24:duration=1.6" -c:v mpeg2video -b:v 30k
make wmv-wmv2-wma 9 .wmv -f lavfi -i "$video" -f lavfi -i "$audio" \
  -c:v wmv2 -b:v 20k -c:a wmav2 -b:a 24k
make mov-mjpeg 10 .mov -f lavfi -i "testsrc=size=32x24:rate=2:duration=1.6" -c:v mjpeg -q:v 20
make mp3-sound-only 11 .mp3 -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=0.5" \
  -c:a libmp3lame -b:a 8k
make wav-sound-only 12 .wav -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.2" \
  -c:a pcm_u8
make ogg-theora 13 .ogg -f lavfi -i "$video" -c:v libtheora -q:v 1
make h264-raw 16 .h264 -f lavfi -i "$video" -c:v libx264 -preset ultrafast -g 3
make png-still 18 .png -f lavfi -i "testsrc=size=32x24:duration=0.1" -frames:v 1
make ivf-vp8 20 .ivf -f lavfi -i "$video" -c:v libvpx -b:v 20k
make y4m-raw 21 .y4m -f lavfi -i "testsrc=size=16x12:rate=5:duration=1.2" -pix_fmt yuv420p
make mp3-cover-art 11 .mp3 -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=0.3" \
  -f lavfi -i "testsrc=size=16x12:duration=0.1" -map 0 -map 1 -frames:v 1 -c:a libmp3lame \
  -b:a 8k -c:v mjpeg -disposition:v attached_pic
