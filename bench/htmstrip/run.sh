#!/usr/bin/env bash
# Times htmstrip on a generated 5 MB page of headings, paragraphs, lists,
# tables and links, and fails if the median of three runs reaches 0.5 s.
#
#   bench/htmstrip/run.sh [HTMSTRIP]      (default: build/htmstrip)
set -euo pipefail

bin=${1:-build/htmstrip}
limit_ms=500
size=$((5 * 1000 * 1000))

[[ -x $bin ]] || { echo "run.sh: no htmstrip at $bin (build first or pass its path)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Deterministic pseudo-random prose, so runs compare across machines.
awk -v size="$size" 'BEGIN {
  srand(42)
  n = split("the of and a to in is was it for on with as by at from that this be are " \
            "parser terminal reader column table paragraph message window buffer" \
            " caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac", words, " ")
  printf "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title>"
  printf "<style>p { margin: 0 }</style></head>\n<body>\n"
  total = 0
  for (s = 1; total < size; s++) {
    out = sprintf("<h2>Section %d</h2>\n", s)
    for (p = 0; p < 3; p++) {
      out = out "<p>"
      for (w = 0; w < 90; w++) {
        word = words[int(rand() * n) + 1]
        if (w % 30 == 7) word = sprintf("<a href=\"https://example.org/s%d/p%d\">%s</a>", s, p, word)
        else if (w % 30 == 19) word = sprintf("<a href=\"https://example.org/common/%d\">%s</a>", w, word)
        else if (w % 17 == 3) word = "<em>" word "</em>"
        out = out word (w % 11 == 10 ? "\n" : " ")
      }
      out = out "&amp; more.</p>\n"
    }
    out = out "<ul>\n"
    for (i = 1; i <= 4; i++) out = out sprintf("<li>item %d of section %d with <b>some</b> words</li>\n", i, s)
    out = out "</ul>\n<table>\n<tr><th>Name</th><th>Count</th><th>Note</th></tr>\n"
    for (r = 1; r <= 3; r++) out = out sprintf("<tr><td>row %d</td><td>%d</td><td>%s %s</td></tr>\n", r, s * r, words[r], words[r + 3])
    out = out "</table>\n"
    printf "%s", out
    total += length(out)
  }
  printf "</body></html>\n"
}' > "$work/page.html"

bytes=$(wc -c < "$work/page.html")
times=()
for run in 1 2 3; do
  start=$(date +%s%N)
  "$bin" "$work/page.html" "$work/page.txt"
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
lines=$(wc -l < "$work/page.txt")

printf 'htmstrip: %d bytes of HTML -> %d lines, runs %s ms, median %d ms (limit %d ms)\n' \
  "$bytes" "$lines" "${times[*]}" "$median" "$limit_ms"
(( median < limit_ms ))
