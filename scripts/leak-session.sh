#!/usr/bin/env bash
# Runs one whole session through the main window (tests/tst_session.cpp: start, add files,
# pick profiles, preview, convert, Theme and About dialogs, close) under LeakSanitizer, in
# the sanitizer build (build-sanitize/), and prints what was found. Any leak that is not in
# scripts/lsan.supp fails the run; the suppressions used are listed with their counts.
#   scripts/leak-session.sh [more test programs...]   e.g. tst_mainwindow tst_preview
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-sanitize"
programs=(tst_session "$@")

cmake -S "$here" -B "$build" -G Ninja -DCV_SANITIZE=ON -DCV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${programs[@]}" -j "$(nproc)" >/dev/null

export QT_QPA_PLATFORM=offscreen QT_MEDIA_BACKEND=gstreamer CV_TEST_TMP="$build/test-tmp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=1"
status=0
for program in "${programs[@]}"; do
  log="$build/leaks-$program.log"
  start=$(date +%s)
  if "$build/bin/$program" >"$log" 2>&1; then result="no leak of the program's own"; else result="FAILED"; status=1; fi
  echo "$program: $result ($(( $(date +%s) - start )) s; log: $log)"
  grep -h "^Totals" "$log" | sed 's/^/  /' || true
  grep -h "SUMMARY: AddressSanitizer" "$log" | sed 's/^/  /' || true
  sed -n '/Suppressions used/,/^-----/p' "$log" | grep -v '^-----' | sed 's/^/  /' || true
done
exit $status
