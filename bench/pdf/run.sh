#!/usr/bin/env bash
# kalmo-text pdf on a generated C++ file of 10 MB and on its quarter and half (the cost must grow
# linearly): best elapsed time of a few runs and the peak memory (GNU time's maximum resident
# set), with the default Times New Roman and with Courier. Then each result is checked by qpdf.
# Usage: run.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
tool=$1
work=$2
size=${3:-10000000}
runs=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
measure=$work/bench-measure.txt
export LC_ALL=C

input=$work/bench-input-$size.cpp
if [[ ! -f $input ]]; then
  python3 "$here/generate.py" "$input.part" "$size"
  mv "$input.part" "$input"
fi

# Prints "SECONDS PEAK_KB" of the best of $runs runs.
best() {
  local best_s="" peak=0 s kb
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$measure" "$@" >/dev/null
    read -r s kb <"$measure"
    if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best_s $peak"
}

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
