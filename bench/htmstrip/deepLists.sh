#!/usr/bin/env bash
# htmstrip on a documentation contents page of deep nested lists (a toctree
# six levels deep, every entry a link, many holding a code span), beside a
# bare gumbo parse of the same page (bench/gumboParse) and `w3m -dump`:
# median times of RUNS interleaved runs (7) and the peak memory of each.
#   bench/htmstrip/deepLists.sh [BYTES]   (about 2.6 MB by default)
# BUILD=DIR measures the binaries of another build folder; GUMBO_PARSE=PATH
# takes bench/gumboParse from elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
size=${1:-2600000}
runs=${RUNS:-7}
BUILD=${BUILD:-build}
htmstrip=$(realpath "$BUILD/htmstrip")
gumbo=$(realpath "${GUMBO_PARSE:-$BUILD/bench/gumboParse}")
source bench/htmstrip/peers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/htmstrip-lists-XXXXXX")
trap 'rm -rf "$work"' EXIT
page=$work/contents.html

perl -e '
  my ($size) = @ARGV;
  srand(7);
  my $n = 0;
  my $out = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Contents</title></head>"
          . "<body><div class=\"document\"><div class=\"body\" role=\"main\">"
          . "<h1>Documentation contents</h1><div class=\"toctree-wrapper compound\">\n";
  sub entries {
    my ($depth, $count) = @_;
    $out .= "<ul>\n";
    for my $i (1 .. $count) {
      ++$n;
      my $title = $n % 3 == 0
        ? "<code class=\"xref py py-mod docutils literal notranslate\"><span class=\"pre\">module$n</span></code> \x{2014} Tools for part $n"
        : "$i. Section title number $n about things";
      $out .= "<li class=\"toctree-l$depth\"><a class=\"reference internal\" href=\"library/page$n.html#s$n\">$title</a>";
      entries($depth + 1, 2 + int(rand(7))) if $depth < 6 && rand() < ($depth < 3 ? 0.9 : 0.4);
      $out .= "</li>\n";
    }
    $out .= "</ul>\n";
  }
  entries(1, 2) while length($out) < $size;
  $out .= "</div></div></div></body></html>\n";
  binmode STDOUT, ":utf8";
  print $out;
' "$size" >"$page"

run() {  # prints "MILLISECONDS PEAK_KIB"
  local t0 t1 kib
  t0=$EPOCHREALTIME
  kib=$( { /usr/bin/time -f '%M' "$@" >/dev/null; } 2>&1 | tail -1)
  t1=$EPOCHREALTIME
  echo "$(((${t1/./} - ${t0/./}) / 1000)) $kib"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A times peaks
for ((r = 0; r < runs; r++)); do
  for who in htmstrip gumbo w3m; do
    case $who in
      htmstrip) read -r t k < <(run "$htmstrip" "$page" "$work/out.txt") ;;
      gumbo) read -r t k < <(run "$gumbo" "$page") ;;
      w3m) read -r t k < <(run w3m -dump -cols 78 -T text/html -I UTF-8 -O UTF-8 "$page") ;;
    esac
    times[$who]+="$t "
    (( k > ${peaks[$who]:-0} )) && peaks[$who]=$k
  done
done
echo "page: $(wc -c <"$page") bytes; median of $runs runs"
for who in htmstrip gumbo w3m; do
  # shellcheck disable=SC2086
  m=$(median ${times[$who]})
  declare "ms_$who=$m"
  printf '%-24s %6s ms %6d MB\n' "$who" "$m" $((peaks[$who] / 1024))
done
awk -v s="$ms_htmstrip" -v g="$ms_gumbo" -v w="$ms_w3m" -v sk="${peaks[htmstrip]}" -v gk="${peaks[gumbo]}" \
  -v bytes="$(wc -c <"$page")" 'BEGIN {
  printf "htmstrip / gumbo parse: %.2f time, %.2f memory\n", s / g, sk / gk
  printf "htmstrip / w3m:         %.2f time\n", s / w
  printf "gumbo parse / w3m:      %.2f time; its memory %.1f x the page\n", g / w, gk * 1024 / bytes }'
