#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             the normal build in build/
#   ./test.sh --sanitize  an AddressSanitizer + UBSan build in build-sanitize/
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/scripts/install-deps.sh"

build="$here/build"
cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-sanitize"
  cmake_args+=(-DCV_SANITIZE=ON -DCV_BUILD_BENCH=OFF)
  # Leaks are looked for in every test; what the libraries keep as theirs is listed in
  # scripts/lsan.supp, and matching it needs whole stacks (fast_unwind_on_malloc=0).
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
bash "$here/scripts/build.sh" "$build" "${cmake_args[@]}"
cd "$build"
ctest --output-on-failure -j 2 --timeout 600
