#!/usr/bin/env bash
# Times kalmo-text on a 100 MB file and the classic tools doing the nearest job on the same file.
# Usage: run.sh KALMO_TEXT WORK_DIR [SIZE_BYTES]
set -euo pipefail
tool=$1
work=$2
size=${3:-100000000}
here=$(cd "$(dirname "$0")" && pwd)
input=$work/bench-input.txt
mkdir -p "$work"
if [[ ! -f $input || $(stat -c %s "$input") -lt $size ]]; then
  python3 "$here/generate.py" "$input" "$size"
fi
out=$work/bench-output.txt
export LC_ALL=C

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >"$out"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

row() {
  local name=$1 ours=$2 reference=$3 refname=$4
  # Names go through the environment: awk -v would expand the backslashes in them.
  NAME=$name REFNAME=$refname awk -v o="$ours" -v r="$reference" \
    'BEGIN { printf "%-20s %8.2f s   %-22s %8.2f s   ratio %6.2f\n", ENVIRON["NAME"], o, ENVIRON["REFNAME"], r, (r > 0 ? o / r : 0) }' 
}

echo "Input: $(stat -c %s "$input") bytes, $(wc -l <"$input") lines (Windows-1250, CR LF)"
row upper "$(seconds "$tool" upper "$input")" "$(seconds tr 'a-z' 'A-Z' <"$input")" "tr a-z A-Z"
row lower "$(seconds "$tool" lower "$input")" "$(seconds tr 'A-Z' 'a-z' <"$input")" "tr A-Z a-z"
row remove-empty-lines "$(seconds "$tool" remove-empty-lines "$input")" \
  "$(seconds sed '/^\r$/d' "$input")" "sed '/^\\r\$/d'"
row sort-lines "$(seconds "$tool" sort-lines "$input")" "$(seconds sort -f "$input")" "sort -f"
row tabs-to-spaces "$(seconds "$tool" tabs-to-spaces --tab-width 3 "$input")" \
  "$(seconds sed 's/\t/   /g' "$input")" "sed 's/\\t/   /g'"
rm -f "$out"
