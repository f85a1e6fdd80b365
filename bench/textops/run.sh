#!/usr/bin/env bash
# Times kalmo-text beside the coreutils tool doing the nearest job, on the same 200 MB
# Windows-1250 file with CR LF and with LF line breaks (and a UTF-8 file for the operations whose
# byte path differs there): best elapsed time of a few runs, the ratio, and the peak memory (the
# kernel's maximum resident set, from GNU time) against the file size; sort-lines also in a Polish
# locale. Then the peak memory of operations that need the characters, and the cost as the file
# grows (LF, and CR-only breaks), which must stay linear.
# Usage: run.sh KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS]
set -euo pipefail
default_size=200000000
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"
out=$work/bench-output.txt
best_out=$out

# input_for STYLE [cp1250|utf-8]
input_for() {
  local style=$1 encoding=${2:-cp1250}
  local input=$work/bench-input-$style-$encoding-$size.txt
  if [[ ! -f $input ]]; then
    python3 "$here/generate.py" "$input.part" "$size" "$style" "$encoding"
    mv "$input.part" "$input"
  fi
  echo "$input"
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
  input=$(input_for "$style" utf-8)
  echo "-- the same, UTF-8 ($(stat -c %s "$input") bytes)"
  row "sort-lines UTF-8" "sort -f" "$input" "$tool" sort-lines "$input" -- sort -f "$input"
  row "upper UTF-8" "tr a-z A-Z" "$input" "$tool" upper "$input" -- sh -c 'tr a-z A-Z <"$1"' tr "$input"
  row "replace a b UTF-8" "sed s/a/b/g" "$input" "$tool" replace --find a --with b --match-case "$input" -- \
    sed s/a/b/g "$input"
  row "replace (any case) UTF-8" "sed s/a/b/gI" "$input" "$tool" replace --find a --with b "$input" -- \
    sed s/a/b/gI "$input"
done

# sort-lines in a Polish locale against sort -f in the same locale. No system-wide Polish locale
# is needed: it is built into WORK_DIR when localedef can.
locales=$work/locale
if [[ ! -d $locales/pl_PL.UTF-8 ]] && command -v localedef >/dev/null; then
  mkdir -p "$locales"
  localedef -i pl_PL -f UTF-8 "$locales/pl_PL.UTF-8" >/dev/null 2>&1 || rm -rf "$locales/pl_PL.UTF-8"
fi
if [[ -d $locales/pl_PL.UTF-8 ]]; then
  # Only the timed commands run in the locale: the timer and awk keep the C locale's numbers.
  polish=(env "LOCPATH=$locales" LC_ALL=pl_PL.UTF-8)
  echo "== sort-lines, LC_ALL=pl_PL.UTF-8; best of $runs runs"
  for style in crlf lf; do
    for encoding in cp1250 utf-8; do
      input=$(input_for "$style" "$encoding")
      row "sort-lines $encoding ${style^^}" "sort -f" "$input" "${polish[@]}" "$tool" sort-lines "$input" -- \
        "${polish[@]}" sort -f "$input"
    done
  done
else
  echo "== sort-lines in a Polish locale: skipped, localedef cannot build pl_PL.UTF-8"
fi

# Operations without a coreutils peer: time and peak memory against the file.
alone() {
  local name=$1 input=$2
  shift 2
  NAME=$name awk -v o="$(best "$@")" -v f="$(stat -c %s "$input")" 'BEGIN {
      split(o, a, " ")
      printf "%-34s %7.2f s %6.0f MB (%4.2f x file)\n", ENVIRON["NAME"], a[1], a[2] / 1024, a[2] * 1024 / f }'
}
for encoding in cp1250 utf-8; do
  input=$(input_for lf "$encoding")
  echo "== other operations, $encoding, LF; best of $runs runs"
  for op in capitalize-words sentence-case alternate-odd reverse spaced char-hex number-lines; do
    alone "$op" "$input" "$tool" "$op" "$input"
  done
  alone "prefix-lines --text '> '" "$input" "$tool" prefix-lines --text "> " "$input"
  alone "replace --whole-words" "$input" "$tool" replace --find a --with b --whole-words "$input"
  alone "replace --regex 'a+'" "$input" "$tool" replace --find 'a+' --with b --regex "$input"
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
