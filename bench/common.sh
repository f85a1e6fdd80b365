# Shared by the bench run.sh scripts, sourced with their arguments after `default_size` is set:
# KALMO_TEXT WORK_DIR [SIZE_BYTES] [RUNS], and the best-of-runs timer.
tool=$1
work=$2
size=${3:-$default_size}
runs=${4:-3}
mkdir -p "$work"
measure=$work/bench-measure.txt
export LC_ALL=C
# Where the timed command's standard output goes.
best_out=/dev/null

# Prints "SECONDS PEAK_KB": the best elapsed time and the highest peak memory of $runs runs.
best() {
  local best_s="" peak=0 s kb
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$measure" "$@" >"$best_out"
    read -r s kb <"$measure"
    if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best_s $peak"
}
