#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor; arguments go to the editor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" kalmo
exec "${KALMO_BUILD_DIR:-$root/build}/bin/kalmo" "$@"
