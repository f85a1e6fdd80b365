#!/usr/bin/env bash
# Times kalmo-text export of a generated C++ file (10 MB unless given) to HTML, RTF and TeX, and
# to PDF when the tool offers it: best elapsed time of a few runs, the peak memory (the kernel's
# maximum resident set, from GNU time) against the input size, and the output size. Each output
# is checked once by a reader (HTML: Python's html.parser; PDF: qpdf --check).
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
insize=$(stat -c %s "$input")
echo "== $insize bytes, $(wc -l <"$input") lines of C++; best of $runs runs"

row() {
  local name=$1 output=$2 best="" cpu="" peak=0 s u kb
  shift 2
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %M" -o "$measure" "$@" >/dev/null
    read -r s u kb <"$measure"
    if [[ -z $best ]] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; cpu=$u; fi
    ((kb > peak)) && peak=$kb
  done
  # CPU time beside the elapsed time: on a busy machine the two differ a lot.
  awk -v n="$name" -v s="$best" -v u="$cpu" -v kb="$peak" -v f="$insize" -v o="$(stat -c %s "$output")" 'BEGIN {
      printf "%-6s %7.2f s elapsed %6.2f s CPU %6.1f MB/s   peak %5.0f MB (%4.1f x input)   output %6.1f MB\n",
        n, s, u, f / 1e6 / (s > 0 ? s : 0.01), kb / 1024, kb * 1024 / f, o / 1e6 }'
}

for format in html rtf tex; do
  row "$format" "$work/out.$format" "$tool" export --format "$format" -o "$work/out.$format" "$input"
done
/usr/bin/python3 - "$work/out.html" <<'PY'
import sys
from html.parser import HTMLParser
class Count(HTMLParser):
    spans = 0
    def handle_starttag(self, tag, attrs):
        if tag == "span": Count.spans += 1
Count().feed(open(sys.argv[1], encoding="utf-8").read())
print(f"html: parsed back, {Count.spans} coloured spans")
PY
if "$tool" --list 2>/dev/null | grep -qP '^pdf\t'; then
  row pdf "$work/out.pdf" "$tool" pdf -o "$work/out.pdf" "$input"
  qpdf --check "$work/out.pdf" >/dev/null && echo "pdf: qpdf --check passed"
else
  echo "pdf: this kalmo-text has no pdf operation"
fi
