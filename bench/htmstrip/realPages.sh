#!/usr/bin/env bash
# Times htmstrip beside `w3m -dump -cols 78` on the three generated
# real-shaped pages (a reference table, an API page, an article; see
# realPages.cpp): the median wall time of interleaved runs and the peak
# memory of each. Fails if htmstrip is slower than w3m on any of them.
# w3m and GNU time are installed from Debian when missing.
#
#   bench/htmstrip/realPages.sh [HTMSTRIP]      (default: build/htmstrip; RUNS=9)
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=${1:-build/htmstrip}
runs=${RUNS:-9}
[[ -x $bin ]] || { echo "realPages.sh: no htmstrip at $bin (build first or pass its path)" >&2; exit 2; }

source bench/htmstrip/peers.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/htmstrip-pages-XXXXXX")
trap 'rm -rf "$work"' EXIT
pages=$(dirname "$bin")/bench/writeRealPages
[[ -x $pages ]] || { echo "realPages.sh: no $pages (build first)" >&2; exit 2; }
"$pages" "$work"

strip() { "$bin" "$1" "$work/out.txt"; }
browse() { w3m -dump -cols 78 -T text/html -I UTF-8 -O UTF-8 "$1" >"$work/out.txt"; }

# Microseconds of one run, from the shell's own clock (no process for it).
elapsed() {
  local t0=$EPOCHREALTIME
  "$@"
  local t1=$EPOCHREALTIME
  echo $(( (${t1/./} - ${t0/./}) ))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peakKiB() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

printf '%-10s %8s  %-22s %-22s %6s\n' page bytes "htmstrip ms (KiB)" "w3m ms (KiB)" ratio
status=0
for page in reference api article; do
  html=$work/$page.html
  a=() b=()
  for ((i = 0; i < runs; i++)); do
    a+=("$(elapsed strip "$html")")
    b+=("$(elapsed browse "$html")")
  done
  ma=$(median "${a[@]}") mb=$(median "${b[@]}")
  ka=$(peakKiB "$bin" "$html" "$work/out.txt")
  kb=$(peakKiB w3m -dump -cols 78 -T text/html -I UTF-8 -O UTF-8 "$html")
  ratio=$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')
  printf '%-10s %8d  %-22s %-22s %6s\n' "$page" "$(wc -c <"$html")" \
    "$(awk -v u="$ma" 'BEGIN { printf "%.1f", u / 1000 }') ($ka)" \
    "$(awk -v u="$mb" 'BEGIN { printf "%.1f", u / 1000 }') ($kb)" "$ratio"
  (( ma <= mb )) || status=1
done
echo "median of $runs interleaved runs each; peak resident memory in KiB; ratio = htmstrip / w3m"
exit $status
