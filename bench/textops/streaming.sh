#!/usr/bin/env bash
# kalmo-text's block-by-block operations on a big file (1 GiB by default) beside the coreutils
# tool doing the nearest job, in one run. Windows-1250 and UTF-8, LF breaks; standard input from
# the file and from a real pipe, -o and -i beside the peer's nearest form; sort-lines beside
# sort -f, both in the C locale. Each row runs ours and the peer by turns, RUNS times each, so
# that a change in the machine's load falls on both; it prints the best elapsed time with the
# spread of all runs, the processor time (user + system) of the best run, the peak memory (the
# kernel's maximum resident set, from GNU time) and the ratio of the best times.
# The inputs are generated into WORK_DIR and deleted at the end.
# Usage: streaming.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
default_size=1073741824
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"

# Runs the command once; appends "ELAPSED CPU PEAK_KB" to the file named first.
measure_once() {
  local into=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$measure" "$@" >"$best_out"
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$measure" >>"$into"
}

# Prints "BEST MIN MAX CPU_OF_BEST PEAK_KB" of the runs in a file.
summary() {
  sort -n -k1,1 "$1" | awk '
    NR == 1 { best = $1; cpu = $2 }
    { max = $1 > max ? $1 : max; peak = $3 > peak ? $3 : peak }
    END { printf "%s %s %s %s %s\n", best, best, max, cpu, peak }'
}

row() {
  local name=$1 refname=$2 ours_cmd=() ref_cmd=()
  shift 2
  while [[ $1 != -- ]]; do ours_cmd+=("$1"); shift; done
  shift
  ref_cmd=("$@")
  : >"$work/bench-ours.txt"
  : >"$work/bench-ref.txt"
  for ((i = 0; i < runs; i++)); do
    measure_once "$work/bench-ours.txt" "${ours_cmd[@]}"
    measure_once "$work/bench-ref.txt" "${ref_cmd[@]}"
  done
  NAME=$name REFNAME=$refname awk -v o="$(summary "$work/bench-ours.txt")" -v r="$(summary "$work/bench-ref.txt")" 'BEGIN {
      split(o, a, " "); split(r, b, " ")
      printf "%-22s %6.2f s (%5.2f-%5.2f) cpu %5.2f s %6.1f MiB | %-14s %6.2f s (%5.2f-%5.2f) cpu %5.2f s %6.1f MiB | ratio %5.2f, cpu %5.2f\n",
        ENVIRON["NAME"], a[1], a[2], a[3], a[4], a[5] / 1024,
        ENVIRON["REFNAME"], b[1], b[2], b[3], b[4], b[5] / 1024,
        (b[1] > 0 ? a[1] / b[1] : 0), (b[4] > 0 ? a[4] / b[4] : 0) }'
}

for encoding in cp1250 utf-8; do
  input=$work/bench-stream-$encoding-$size.txt
  [[ -f $input ]] || python3 "$here/generate.py" "$input" "$size" lf "$encoding"
  echo "== $(stat -c %s "$input") bytes, $encoding, LF; ours and the peer by turns, $runs runs each"
  row "upper" "tr a-z A-Z" "$tool" upper "$input" -- sh -c 'tr a-z A-Z <"$1"' tr "$input"
  row "lower" "tr A-Z a-z" "$tool" lower "$input" -- sh -c 'tr A-Z a-z <"$1"' tr "$input"
  row "stats" "wc -lmw" "$tool" stats "$input" -- wc -lmw "$input"
  row "remove-empty-lines" "sed /^\$/d" "$tool" remove-empty-lines "$input" -- sed '/^$/d' "$input"
  row "tabs-to-spaces" "expand" "$tool" tabs-to-spaces --tab-width 8 "$input" -- expand "$input"
  row "prefix-lines" "sed s/^/>/" "$tool" prefix-lines --text ">" "$input" -- sed 's/^/>/' "$input"
  row "number-lines" "nl -ba" "$tool" number-lines "$input" -- nl -ba "$input"
  row "replace a b" "sed s/a/b/g" "$tool" replace --find a --with b --match-case "$input" -- \
    sed s/a/b/g "$input"
  # Standard input: the file itself (read as the file), then a real pipe (spooled to a
  # temporary file, its format found on the way).
  row "upper <file" "tr a-z A-Z" sh -c '"$1" upper <"$2"' sh "$tool" "$input" -- \
    sh -c 'tr a-z A-Z <"$1"' tr "$input"
  row "cat | upper" "cat | tr" sh -c 'cat "$2" | "$1" upper' sh "$tool" "$input" -- \
    sh -c 'cat "$1" | tr a-z A-Z' tr "$input"
  # Into a file: the atomic save's temporary file and its sync; the peer writes the same file.
  row "upper -o" "tr a-z A-Z >" "$tool" upper -o "$work/bench-stream-out.txt" "$input" -- \
    sh -c 'tr a-z A-Z <"$1" >"$2" && sync "$2"' tr "$input" "$work/bench-stream-out.txt"
  cp "$input" "$work/bench-stream-copy.txt"
  row "upper -i" "sed -i y/a/A/" "$tool" upper -i "$work/bench-stream-copy.txt" -- \
    sed -i y/a/A/ "$work/bench-stream-copy.txt"
  rm -f "$work/bench-stream-out.txt" "$work/bench-stream-copy.txt"
  # Both sort in the C locale (LC_ALL=C above); kalmo-text spills runs above 128 MiB, sort(1) by
  # its own buffer size, both into TMPDIR.
  row "sort-lines" "sort -f" "$tool" sort-lines "$input" -- sort -f "$input"
  rm -f "$input"
done
rm -f "$measure" "$work/bench-ours.txt" "$work/bench-ref.txt"
