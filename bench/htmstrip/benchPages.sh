#!/usr/bin/env bash
# Writes the bench pages into DIR; the same bytes on every run.
#
#   bench/htmstrip/benchPages.sh DIR
#
# bench.html      5 MB of headings, paragraphs, lists, tables and links
# nested.html     the same inside the containers documentation pages use
# comments.html   the same kind of page with 20,000 comments between blocks
# plain.html      comments.html without its comments
# tables.html     100,000 nested <table><tr><td>x
# bold.html       200,000 <b>x
# divs.html       100,000 nested <div>
# attributes.html 100,000 attributes on one element
# lists.html      100,000 nested <ul><li>x
# hostile.html    2 MB of all of these mixed, with bad references and
#                 misnested formatting
set -euo pipefail

dir=${1:?usage: benchPages.sh DIR}
mkdir -p "$dir"

# Pseudo-random prose of about SIZE bytes; COMMENTS > 0 puts that many
# comments between its blocks.
prose() {
  awk -v size="$1" -v comments="$2" 'BEGIN {
    srand(42)
    n = split("the of and a to in is was it for on with as by at from that this be are " \
              "parser terminal reader column table paragraph message window buffer" \
              " caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac", words, " ")
    printf "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title>"
    printf "<style>p { margin: 0 }</style></head>\n<body>\n"
    total = 0
    made = 0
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
        if (comments > 0) {
          for (c = 0; c < 5 && made < comments; c++) out = out sprintf("<!-- block %d of section %d -->\n", made++, s)
        }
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
  }'
}

repeat() { awk -v n="$1" -v s="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", s }'; }

prose 5000000 0 > "$dir/bench.html"
sed -e 's|^<body>$|<body><div class="document"><nav>menu</nav><main><div class="body" role="main">|' \
    -e 's|^<h2>|</section><section><h2>|' -e 's|^</body></html>$|</section></div></main></div></body></html>|' \
    "$dir/bench.html" > "$dir/nested.html"
prose 5000000 20000 > "$dir/comments.html"
grep -v '^<!-- block ' "$dir/comments.html" > "$dir/plain.html"

repeat 100000 '<table><tr><td>x' > "$dir/tables.html"
repeat 200000 '<b>x' > "$dir/bold.html"
{ repeat 100000 '<div>'; printf 'x'; } > "$dir/divs.html"
awk 'BEGIN { printf "<p"; for (i = 0; i < 100000; i++) printf " a%d=v", i; printf ">x</p>" }' > "$dir/attributes.html"
repeat 100000 '<ul><li>x' > "$dir/lists.html"

# Each kind in turn until 2 MB: deep tables, formatting, blocks, lists, an
# element with many attributes, misnested formatting with distinct
# attributes (which the parser reopens on every word), bad references.
awk 'BEGIN {
  size = 2 * 1024 * 1024
  while (total < size) {
    k = round++ % 7
    out = ""
    if (k == 0) for (i = 0; i < 2000; i++) out = out "<table><tr><td>t"
    if (k == 1) for (i = 0; i < 4000; i++) out = out "<b>b"
    if (k == 2) for (i = 0; i < 4000; i++) out = out "<div>"
    if (k == 3) for (i = 0; i < 2000; i++) out = out "<ul><li>l"
    if (k == 4) { out = "<span"; for (i = 0; i < 4000; i++) out = out sprintf(" a%d=%d", i, i); out = out ">s</span>" }
    if (k == 5) for (i = 0; i < 2000; i++) out = out sprintf("<p><i class=c%d>x</p>", i)
    if (k == 6) for (i = 0; i < 2000; i++) out = out "&#xFFFFFFDD;&#4294967261;&#xD800;<a href=\"x&#x9d;\">a</a>"
    printf "%s", out
    total += length(out)
  }
}' > "$dir/hostile.html"
