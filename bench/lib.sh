# Helpers shared by the benchmark scripts: sourced, not run.

# Seconds (with fractions) a command takes, its output thrown away.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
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
