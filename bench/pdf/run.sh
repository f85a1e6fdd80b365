#!/usr/bin/env bash
# kalmo-text pdf on a generated C++ file of 10 MB and on its quarter and half (the cost must grow
# linearly): best elapsed time of a few runs and the peak memory (GNU time's maximum resident
# set), with the default Times New Roman and with Courier. Then each result is checked by qpdf.
# Usage: run.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
default_size=10000000
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"

input=$work/bench-input-$size.cpp
if [[ ! -f $input ]]; then
  python3 "$here/generate.py" "$input.part" "$size"
  mv "$input.part" "$input"
fi

echo "== $(stat -c %s "$input") bytes, $(wc -l <"$input") lines of C++; best of $runs runs"
for part in 4 2 1; do
  piece=$work/bench-piece-$part.cpp
  head -c $((size / part)) "$input" >"$piece"
  for font in times courier; do
    out=$work/bench-$part-$font.pdf
    NAME="$((size / part / 1000)) kB $font" awk -v r="$(best "$tool" pdf --font "$font" -o "$out" "$piece")" \
      -v f="$(stat -c %s "$piece")" -v p="$(pdfinfo "$out" | awk '/^Pages:/ { print $2 }')" \
      -v o="$(stat -c %s "$out")" 'BEGIN {
        split(r, a, " ")
        printf "%-18s %6.2f s %6.0f MB (%4.1f x input)   %6d pages   %6.1f MB PDF\n",
          ENVIRON["NAME"], a[1], a[2] / 1024, a[2] * 1024 / f, p, o / 1048576 }'
    qpdf --check "$out" >/dev/null || echo "qpdf rejects $out"
  done
  rm -f "$piece"
done
rm -f "$measure" "$work"/bench-*.pdf
