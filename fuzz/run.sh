#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, two at a time.
#   fuzz/run.sh                  every target for 600 s
#   fuzz/run.sh 60               every target for 60 s
#   fuzz/run.sh 600 fuzz_probe   one target
# New inputs go to fuzz/corpus-run/<target>/ (git-ignored), next to the committed seeds in
# fuzz/seeds/<target>/; crashes to fuzz/corpus-run/artifacts/<target>/; logs and a summary
# (executions, time, corpus size, inputs saved in corpus-run, findings per target) to
# fuzz/corpus-run/.
# Exits non-zero when a target found something. CV_FUZZ_BUILD overrides the build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${1:-600}"
shift || true
all=(fuzz_profile_mapping fuzz_option_data fuzz_default_lists fuzz_apply_preset
     fuzz_xml_nesting fuzz_update_answer fuzz_progress fuzz_probe fuzz_stream_copy
     fuzz_keyframes fuzz_x264_record)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# The project's own packages, then clang and its fuzzer runtime (not needed by anything else).
bash "$root/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null ||
   [ ! -f "$(clang++ --print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer-x86_64.a" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing clang and its runtime libraries"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

build="${CV_FUZZ_BUILD:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCV_FUZZ=ON -DCV_BUILD_TESTS=OFF -DCV_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target "${targets[@]}" -j 2

run="$here/corpus-run"
mkdir -p "$run/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

options_for() {
  case "$1" in
    fuzz_profile_mapping | fuzz_option_data | fuzz_default_lists | fuzz_apply_preset | \
      fuzz_xml_nesting)
      echo "-max_len=8192 -timeout=10 -dict=$here/dicts/xml.dict" ;;
    fuzz_update_answer) echo "-max_len=2048 -timeout=10 -dict=$here/dicts/update_answer.dict" ;;
    fuzz_progress) echo "-max_len=4096 -timeout=10 -dict=$here/dicts/progress.dict" ;;
    fuzz_probe) echo "-max_len=65536 -timeout=30" ;;
    # A copy writes a file as large as its source: the bound on the input bounds the work.
    fuzz_stream_copy | fuzz_keyframes) echo "-max_len=65536 -timeout=30" ;;
    fuzz_x264_record) echo "-max_len=4096 -timeout=10 -dict=$here/dicts/x264_record.dict" ;;
  esac
}

# The inputs that must be files are written to a folder in memory where there is one.
scratch_base="$run/tmp"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base="/dev/shm/cv-fuzz-$$"

fuzz_one() {
  local target=$1
  mkdir -p "$run/$target" "$run/artifacts/$target" "$scratch_base/$target"
  # shellcheck disable=SC2046
  TMPDIR="$scratch_base/$target" "$build/fuzz/$target" $(options_for "$target") \
    -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/$target/" \
    "$run/$target" "$here/seeds/$target" >"$run/logs/$target.log" 2>&1 || true
  rm -rf "${scratch_base:?}/$target"
}

# Two at a time: the machine has two cores and others use them too.
running=0
for target in "${targets[@]}"; do
  echo "fuzzing $target for ${seconds}s"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
rmdir "$scratch_base" 2>/dev/null || true

status=0
summary="$run/summary.txt"
printf '%-22s %12s %8s %8s %8s  %s\n' target executions seconds corpus saved findings | tee "$summary"
for target in "${targets[@]}"; do
  log="$run/logs/$target.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || true)
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || true)
  saved=$(find "$run/$target" -type f | wc -l)
  findings=$(find "$run/artifacts/$target" -type f | wc -l)
  [ "$findings" -eq 0 ] || status=1
  printf '%-22s %12s %8s %8s %8s  %s\n' "$target" "${execs:-?}" "${took:-?}" "${corpus:-?}" \
    "$saved" "$findings" | tee -a "$summary"
  find "$run/artifacts/$target" -type f -printf '  %p\n' | tee -a "$summary"
done
exit $status
