#!/usr/bin/env bash
# Builds the Debian package of Kalmo into build-package/ (or $KALMO_PACKAGE_DIR): a release build
# without tests, installed under /usr, packed by CPack. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMO_PACKAGE_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKALMO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kalmo_*.deb
