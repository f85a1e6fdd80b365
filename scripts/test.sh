#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds the headless
# (core and command-line) tests with AddressSanitizer and UBSan in a folder of their own and runs
# them again, stopping at the first error. KALMO_SANITIZE_TESTS=0 skips that second pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"

if [ "${KALMO_SANITIZE_TESTS:-1}" != 0 ]; then
  checked=${KALMO_SANITIZE_BUILD_DIR:-$build-sanitize}
  echo "== Headless tests under AddressSanitizer and UBSan ($checked)"
  start=$(date +%s)
  # -O1 -g1: about a third less compile time than -O2 -g, with line numbers in the reports.
  cmake -S "$root" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DKALMO_SANITIZE=address,undefined >/dev/null
  cmake --build "$checked" --target kalmo_headless_tests
  cd "$checked"
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -L headless
  echo "== Sanitizer pass took $(( $(date +%s) - start )) s"
fi
