#!/usr/bin/env bash
# Times kalmo-text beside the coreutils tool doing the nearest job, on the same 200 MB
# Windows-1250 file with CR LF and with LF line breaks: best elapsed time of a few runs, the ratio,
# and the peak memory (the kernel's maximum resident set, from GNU time) against the file size.
# Then the cost as the file grows (LF, and CR-only breaks), which must stay linear.
# Usage: run.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
tool=$1
work=$2
size=${3:-200000000}
runs=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
out=$work/bench-output.txt
measure=$work/bench-measure.txt
export LC_ALL=C

input_for() {
  local style=$1 input=$work/bench-input-$1-$size.txt
  if [[ ! -f $input ]]; then
    python3 "$here/generate.py" "$input.part" "$size" "$style"
    mv "$input.part" "$input"
  fi
  echo "$input"
}

# Prints "SECONDS PEAK_KB": the best elapsed time and the highest peak memory of $runs runs.
best() {
  local best_s="" peak=0 s kb
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$measure" "$@" >"$out"
    read -r s kb <"$measure"
    if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best_s $peak"
}

row() {
  local name=$1 refname=$2 input=$3 ours reference
  shift 3
  local ours_cmd=() ref_cmd=()
  while [[ $1 != -- ]]; do ours_cmd+=("$1"); shift; done
  shift
  ref_cmd=("$@")
  ours=$(best "${ours_cmd[@]}")
  reference=$(best "${ref_cmd[@]}")
  # Names go through the environment: awk -v would expand the backslashes in them.
  NAME=$name REFNAME=$refname awk -v o="$ours" -v r="$reference" -v f="$(stat -c %s "$input")" 'BEGIN {
      split(o, a, " "); split(r, b, " ")
      printf "%-22s %7.2f s %6.0f MB (%4.2f x file)   %-18s %7.2f s %5.0f MB   ratio %5.2f\n",
        ENVIRON["NAME"], a[1], a[2] / 1024, a[2] * 1024 / f, ENVIRON["REFNAME"], b[1], b[2] / 1024,
        (b[1] > 0 ? a[1] / b[1] : 0) }'
}

for style in crlf lf; do
  input=$(input_for "$style")
  if [[ $style == crlf ]]; then empty='/^\r$/d'; else empty='/^$/d'; fi
  echo "== $(stat -c %s "$input") bytes, $(wc -l <"$input") lines, Windows-1250, ${style^^}; best of $runs runs"
  row upper "tr a-z A-Z" "$input" "$tool" upper "$input" -- sh -c 'tr a-z A-Z <"$1"' tr "$input"
  row lower "tr A-Z a-z" "$input" "$tool" lower "$input" -- sh -c 'tr A-Z a-z <"$1"' tr "$input"
  row remove-empty-lines "sed '$empty'" "$input" "$tool" remove-empty-lines "$input" -- sed "$empty" "$input"
  row sort-lines "sort -f" "$input" "$tool" sort-lines "$input" -- sort -f "$input"
  row tabs-to-spaces "expand" "$input" "$tool" tabs-to-spaces --tab-width 8 "$input" -- expand "$input"
  row "replace a b" "sed s/a/b/g" "$input" "$tool" replace --find a --with b --match-case "$input" -- \
    sed s/a/b/g "$input"
  row "replace a b (any case)" "sed s/a/b/gI" "$input" "$tool" replace --find a --with b "$input" -- \
    sed s/a/b/gI "$input"
  row stats "wc -lmw" "$input" "$tool" stats "$input" -- wc -lmw "$input"
done

# Linear cost: the same operation on a quarter, half and all of the file, LF and CR breaks.
for style in lf cr; do
  input=$(input_for "$style")
  echo "== growth, ${style^^} breaks: upper and capitalize-words (the decoded-text path)"
  for part in 4 2 1; do
    piece=$work/bench-piece.txt
    head -c $((size / part)) "$input" >"$piece"
    NAME="$((size / part / 1000000)) MB" awk -v u="$(best "$tool" upper "$piece")" \
      -v c="$(best "$tool" capitalize-words "$piece")" 'BEGIN {
        split(u, a, " "); split(c, b, " ")
        printf "%-8s upper %6.2f s %5.0f MB   capitalize-words %6.2f s %5.0f MB\n",
          ENVIRON["NAME"], a[1], a[2] / 1024, b[1], b[2] / 1024 }'
  done
  rm -f "$work/bench-piece.txt"
done
rm -f "$out" "$measure"
