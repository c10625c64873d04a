# Helpers shared by the benchmark scripts: sourced, not run.

# Seconds (with fractions) a command takes, its output thrown away.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# A phone's 1080p30 H.264 High 4.1 + AAC-LC recording that fits "Android" as it is:
#   make_phone_clip FILE SECONDS
make_phone_clip() {
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$2" -ac 2 \
    -c:v libx264 -preset veryfast -profile:v high -level:v 4.1 -pix_fmt yuv420p -b:v 8M -maxrate 10M -bufsize 10M \
    -c:a aac -b:a 128k "$1"
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'
}

# SSIM (All) of a picture against a reference of the same size.
ssim_of() {
  ffmpeg -nostdin -i "$1" -i "$2" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 \
    | sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}

bytes_of() {
  stat -c %s "$1"
}
