#!/usr/bin/env bash
# kalmo-text's block-by-block operations on a big file (1 GiB by default) beside the coreutils
# tool doing the nearest job, in one run: best elapsed time, peak memory (the kernel's maximum
# resident set, from GNU time) and the time ratio. Windows-1250 and UTF-8, LF breaks; standard
# input, -o and -i beside the peer's nearest form; sort-lines beside sort -f, both in the C locale.
# The inputs are generated into WORK_DIR and deleted at the end.
# Usage: streaming.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
default_size=1073741824
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"

row() {
  local name=$1 refname=$2 input=$3 ours reference
  shift 3
  local ours_cmd=() ref_cmd=()
  while [[ $1 != -- ]]; do ours_cmd+=("$1"); shift; done
  shift
  ref_cmd=("$@")
  ours=$(best "${ours_cmd[@]}")
  reference=$(best "${ref_cmd[@]}")
  NAME=$name REFNAME=$refname awk -v o="$ours" -v r="$reference" 'BEGIN {
      split(o, a, " "); split(r, b, " ")
      printf "%-24s %7.2f s %6.1f MiB   %-14s %7.2f s %6.1f MiB   ratio %5.2f\n",
        ENVIRON["NAME"], a[1], a[2] / 1024, ENVIRON["REFNAME"], b[1], b[2] / 1024,
        (b[1] > 0 ? a[1] / b[1] : 0) }'
}

for encoding in cp1250 utf-8; do
  input=$work/bench-stream-$encoding-$size.txt
  [[ -f $input ]] || python3 "$here/generate.py" "$input" "$size" lf "$encoding"
  echo "== $(stat -c %s "$input") bytes, $encoding, LF; best of $runs runs"
  row "upper" "tr a-z A-Z" "$input" "$tool" upper "$input" -- sh -c 'tr a-z A-Z <"$1"' tr "$input"
  row "lower" "tr A-Z a-z" "$input" "$tool" lower "$input" -- sh -c 'tr A-Z a-z <"$1"' tr "$input"
  row "stats" "wc -lmw" "$input" "$tool" stats "$input" -- wc -lmw "$input"
  row "remove-empty-lines" "sed /^\$/d" "$input" "$tool" remove-empty-lines "$input" -- sed '/^$/d' "$input"
  row "tabs-to-spaces" "expand" "$input" "$tool" tabs-to-spaces --tab-width 8 "$input" -- expand "$input"
  row "prefix-lines" "sed s/^/>/" "$input" "$tool" prefix-lines --text ">" "$input" -- sed 's/^/>/' "$input"
  row "number-lines" "nl -ba" "$input" "$tool" number-lines "$input" -- nl -ba "$input"
  row "replace a b" "sed s/a/b/g" "$input" "$tool" replace --find a --with b --match-case "$input" -- \
    sed s/a/b/g "$input"
  row "upper, standard input" "tr a-z A-Z" "$input" sh -c '"$1" upper <"$2"' sh "$tool" "$input" -- \
    sh -c 'tr a-z A-Z <"$1"' tr "$input"
  # Into a file: the atomic save's temporary file and its sync; the peer writes the same file.
  row "upper -o" "tr a-z A-Z >" "$input" "$tool" upper -o "$work/bench-stream-out.txt" "$input" -- \
    sh -c 'tr a-z A-Z <"$1" >"$2" && sync "$2"' tr "$input" "$work/bench-stream-out.txt"
  cp "$input" "$work/bench-stream-copy.txt"
  row "upper -i" "sed -i y/a/A/" "$input" "$tool" upper -i "$work/bench-stream-copy.txt" -- \
    sed -i y/a/A/ "$work/bench-stream-copy.txt"
  rm -f "$work/bench-stream-out.txt" "$work/bench-stream-copy.txt"
  # Both sort in the C locale (LC_ALL=C above); kalmo-text spills runs above 128 MiB, sort(1) by
  # its own buffer size, both into TMPDIR.
  row "sort-lines" "sort -f" "$input" "$tool" sort-lines "$input" -- sort -f "$input"
  rm -f "$input"
done
rm -f "$measure"
