#!/usr/bin/env bash
# Configures and builds Kalmo into build/ (or $KALMO_BUILD_DIR).
# Usage: scripts/build.sh [-jN] [TARGET ...]   (no target: everything)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMO_BUILD_DIR:-$root/build}
options=()
targets=()
for a in "$@"; do
  case "$a" in
    -*) options+=("$a") ;;
    *) targets+=("$a") ;;
  esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KALMO_BUILD_TYPE:-RelWithDebInfo} >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" "${options[@]}" --target "${targets[@]}"
else
  cmake --build "$build" "${options[@]}"
fi
