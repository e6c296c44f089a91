#!/bin/sh
# Installs what is missing, then builds and runs the whole test suite twice:
# in a normal build and in an AddressSanitizer + UndefinedBehaviorSanitizer
# build (which also replays every fuzz corpus). `scripts/test.sh --quick`
# runs the normal build only. Both build with warnings as errors. The whole
# run then cross-builds the Windows programs and tests them under Wine
# (scripts/test_windows.sh), where the machine can; it says what it skips.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install_deps.sh

jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
run_suite() {
  dir="$1"
  shift
  echo "== build $dir"
  sh scripts/build.sh "$dir" -DPAGEBITS_WERROR=ON "$@"
  echo "== test $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite build/normal
if [ "${1:-}" != "--quick" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/sanitize -DPAGEBITS_SANITIZE=ON
  sh scripts/test_windows.sh all
fi
