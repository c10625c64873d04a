#!/usr/bin/env bash
# A library of 40 small files: converted by one process, then by four shares started together
# by GNU parallel (ratio); what --skip-done costs per file when everything is done; and what
# an output's claim costs per file.
#   bench/library.sh [build folder] [files]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
build="$(cd "${1:-build}" && pwd)"
files="${2:-40}"
program="$build/bin/Cindervale"
command -v parallel >/dev/null || { echo "GNU parallel is missing (scripts/install-deps.sh installs it)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=2" \
  -f lavfi -i "sine=duration=2" -c:v mpeg4 -q:v 3 -c:a mp2 "$work/clip.mkv"
for i in $(seq 1 "$files"); do
  folder="$work/library/folder$((i % 4))"
  mkdir -p "$folder"
  cp "$work/clip.mkv" "$folder/clip$i.mkv"
done
run_one() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  seconds_of "$program" --convert --profile MP4 --keep-folders --output "$work/out" "$work/library"
}
# Four processes, each with the program's own rule for encoders at once (--jobs 0), or with
# one encoder each: on a machine of few cores the rule already fills it from one process.
run_shards() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  seconds_of parallel --will-cite -q -j 4 "$program" --convert --profile MP4 --keep-folders \
    --jobs "$1" --output "$work/out" --shard '{}/4' "$work/library" ::: 1 2 3 4
}
count_outputs() {
  find "$work/out" -name '*.mp4' | wc -l
}
check() {
  [ "$(count_outputs)" -eq "$files" ] || { echo "$1 left $(count_outputs) of $files outputs"; exit 1; }
}

a=$(run_one); check "one process"
b=$(run_shards 0); check "four shares"
c=$(run_shards 1); check "four shares of one encoder"
skip=$(seconds_of "$program" --convert --profile MP4 --keep-folders --skip-done --output "$work/out" "$work/library")
printf 'files: %d on %d cores\n' "$files" "$(nproc)"
printf 'one process:                    %6.1f s\n' "$a"
printf 'four shares:                    %6.1f s  (one / four = %.2fx)\n' "$b" "$(echo "$a / $b" | bc -l)"
printf 'four shares, one encoder each:  %6.1f s  (one / four = %.2fx)\n' "$c" "$(echo "$a / $c" | bc -l)"
printf 'all done, skipped:              %6.1f s  (%.0f ms per file: probe, read back, judge)\n' "$skip" "$(echo "$skip * 1000 / $files" | bc -l)"
"$build/bin/bench_claims" "$work" 2000
