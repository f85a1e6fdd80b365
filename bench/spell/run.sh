#!/usr/bin/env bash
# Times kalmo-text spell beside `hunspell -l -d pl_PL` on the same 10 MB Polish text: best of a
# few runs, elapsed and CPU time (the CPU time is steadier on a busy machine), the ratios and the
# peak memory; kalmo-text with its suggestions too. Then the editor's open and key figures on a
# 200 MB Polish text with checking off and on (bench_spell_editor).
# Usage: run.sh KALMO_TEXT BENCH_SPELL_EDITOR WORK_DIR [SIZE_BYTES] [RUNS] [EDITOR_SIZE_BYTES]
# Needs the hunspell program (package hunspell) for the comparison.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
editor_bench=$2
work=$3
size=${4:-10000000}
runs=${5:-3}
editor_size=${6:-200000000}
mkdir -p "$work"
export LC_ALL=C.UTF-8
measure=$work/bench-measure.txt

input=$work/spell-pl-$size.txt
[[ -f $input ]] || { python3 "$here/generate.py" "$input.part" "$size" && mv "$input.part" "$input"; }

# Prints "ELAPSED CPU PEAK_KB": the best elapsed and CPU seconds of $runs runs, the highest peak.
best() {
  local out=$1 be="" bc="" peak=0 e u s kb
  shift
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$measure" "$@" >"$out" || true
    # GNU time writes "Command exited with non-zero status" first when the status is not 0.
    read -r e u s kb < <(tail -n 1 "$measure")
    local c
    c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    if [[ -z $be ]] || awk -v a="$e" -v b="$be" 'BEGIN { exit !(a < b) }'; then be=$e; fi
    if [[ -z $bc ]] || awk -v a="$c" -v b="$bc" 'BEGIN { exit !(a < b) }'; then bc=$c; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$be $bc $peak"
}

report() {
  local name=$1 ours=$2 reference=$3 words_ours=$4 words_ref=$5
  awk -v o="$ours" -v r="$reference" -v n="$name" -v wo="$words_ours" -v wr="$words_ref" 'BEGIN {
      split(o, a, " "); split(r, b, " ")
      printf "%-44s %7.2f s (CPU %6.2f s, %4d MB, %d words)  hunspell -l %7.2f s (CPU %6.2f s, %4d MB, %d words)  ratio %.2f (CPU %.2f)\n",
             n, a[1], a[2], a[3] / 1024, wo, b[1], b[2], b[3] / 1024, wr, a[1] / b[1], a[2] / b[2]
    }'
}

echo "Input: $input ($(stat -c %s "$input") bytes), best of $runs runs"
reference=$(best "$work/hunspell.out" hunspell -l -d pl_PL "$input")
words_ref=$(wc -l <"$work/hunspell.out")
ours=$(best "$work/kalmo.out" "$tool" spell --no-suggestions "$input")
report "kalmo-text spell --no-suggestions" "$ours" "$reference" "$(wc -l <"$work/kalmo.out")" "$words_ref"
ours=$(best "$work/kalmo-suggest.out" "$tool" spell "$input")
report "kalmo-text spell (with suggestions)" "$ours" "$reference" "$(wc -l <"$work/kalmo-suggest.out")" "$words_ref"

big=$work/spell-editor-$editor_size.txt
[[ -f $big ]] || { python3 "$here/../editor/generate.py" text "$big.part" "$editor_size" utf-8 lf && mv "$big.part" "$big"; }
"$editor_bench" "$big"
