#!/usr/bin/env bash
# Configures and builds Kalmo into build/ (or $KALMO_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KALMO_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" "$@"
