#!/usr/bin/env bash
# Wall time of a batch of five 20 s clips converted by the program against the same five
# encoder command lines run directly one after another (goal: ratio <= 1.02).
#   bench/batch.sh [build folder] [profile] [rounds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
profile="${2:-MP4}"
rounds="${3:-3}"
program="$build/bin/Cindervale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

clips=()
for i in 1 2 3 4 5; do
  clip="$work/clip$i.avi"
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=640x480:rate=25:duration=20" \
    -f lavfi -i "sine=frequency=$((200 * i)):duration=20" -c:v mpeg4 -q:v 4 -c:a mp3 "$clip"
  clips+=("$clip")
done
mkdir -p "$work/direct" "$work/program"

# The command lines the program would run; the paths here hold no quotes or blanks.
mapfile -t lines < <("$program" --print-commands --profile "$profile" --output "$work/direct" "${clips[@]}")

direct_times=()
program_times=()
run_direct() {
  local start=$(date +%s%N)
  for line in "${lines[@]}"; do
    eval "set -- $line"
    "$@" </dev/null >/dev/null 2>&1
  done
  direct_times+=("$(( $(date +%s%N) - start ))")
}
run_program() {
  local start=$(date +%s%N)
  "$program" --convert --profile "$profile" --output "$work/program" "${clips[@]}" >/dev/null
  program_times+=("$(( $(date +%s%N) - start ))")
}
# Alternate which goes first, so that neither always meets a warmer or busier machine.
for r in $(seq "$rounds"); do
  if (( r % 2 )); then run_direct; run_program; else run_program; run_direct; fi
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
d=$(median "${direct_times[@]}")
p=$(median "${program_times[@]}")
printf 'batch of five 20 s clips, profile %s, %d rounds\n' "$profile" "$rounds"
awk -v d="$d" -v p="$p" 'BEGIN {
  printf "  encoder run directly : %.2f s (median)\n", d / 1e9
  printf "  through the program  : %.2f s (median)\n", p / 1e9
  printf "  ratio                : %.4f (goal <= 1.02)\n", p / d }'
