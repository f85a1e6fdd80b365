#!/usr/bin/env bash
# Generates a 1 GB file of random bytes (kept in the temporary folder between runs, never in the
# tree) and shows it in the hex view: bench/hexview/run.sh build/bin/bench_hexview [SIZE_MB]
set -euo pipefail
bench=${1:?usage: run.sh path/to/bench_hexview [SIZE_MB]}
megabytes=${2:-1024}
file=${TMPDIR:-/tmp}/kalmo-hexview-${megabytes}M.bin
if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne $((megabytes * 1024 * 1024)) ]; then
  echo "generating $file" >&2
  head -c $((megabytes * 1024 * 1024)) /dev/urandom > "$file.part"
  mv "$file.part" "$file"
fi
# Start from a cold page cache when allowed, so the first paint reads from the disk.
sync
if [ -w /proc/sys/vm/drop_caches ]; then echo 1 > /proc/sys/vm/drop_caches || true; fi
"$bench" "$file"
