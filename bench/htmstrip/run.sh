#!/usr/bin/env bash
# Times htmstrip beside `w3m -dump -cols 78` on the pages of benchPages.sh,
# both under the same limits (LIMIT_S seconds, LIMIT_MB of address space),
# and prints the median of interleaved runs and the peak memory of each.
# Fails unless, in this run:
#   - htmstrip takes at most half of w3m's time on the 5 MB bench page,
#   - the page with 20,000 comments takes at most 1.2 times the same page
#     without them,
#   - every hostile page converts within 2 s without failing.
# w3m and GNU time are installed from Debian when missing.
#
#   bench/htmstrip/run.sh [HTMSTRIP]   (default: build/htmstrip; RUNS=5 LIMIT_S=20 LIMIT_MB=4096)
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=$(realpath "${1:-build/htmstrip}")
runs=${RUNS:-5}
limit_s=${LIMIT_S:-20}
limit_mb=${LIMIT_MB:-4096}
[[ -x $bin ]] || { echo "run.sh: no htmstrip at $bin (build first or pass its path)" >&2; exit 2; }

source bench/htmstrip/peers.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/htmstrip-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
bench/htmstrip/benchPages.sh "$work"

# One run under the limits: prints "MILLISECONDS PEAK_KIB", or "- PEAK_KIB"
# when the program failed, was killed or ran out of time or memory. The
# time is the shell's own clock around the run.
limited() {
  local out t0 t1 rc=0
  t0=$EPOCHREALTIME
  out=$( (ulimit -v $((limit_mb * 1024)); /usr/bin/time -f '%x %M' timeout "$limit_s" "$@") 2>&1 >/dev/null) || rc=1
  t1=$EPOCHREALTIME
  read -r code kib <<<"${out##*$'\n'}"
  if ((rc == 0)) && [[ $code == 0 ]]; then
    echo "$(((${t1/./} - ${t0/./}) / 1000)) $kib"
  else
    echo "- ${kib:-0}"
  fi
}
strip() { limited "$bin" "$1" "$work/out.txt"; }
browse() { limited w3m -dump -cols 78 -T text/html -I UTF-8 -O UTF-8 "$1"; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Times PAGE with both programs; sets strip_ms/browse_ms ("-" when a run
# failed) and prints a line. w3m is not run again once it has failed.
declare -A ms
measure() {
  local page=$1 s=() b=() s_kib=0 b_kib=0 r t k failed=0 b_failed=0
  for ((r = 0; r < runs; r++)); do
    read -r t k < <(strip "$work/$page.html")
    [[ $t == - ]] && failed=1 || s+=("$t")
    (( k > s_kib )) && s_kib=$k
    if (( ! b_failed )); then
      read -r t k < <(browse "$work/$page.html")
      [[ $t == - ]] && b_failed=1 || b+=("$t")
      (( k > b_kib )) && b_kib=$k
    fi
  done
  strip_ms=$( ((failed)) && echo - || median "${s[@]}")
  browse_ms=$( ((b_failed)) && echo - || median "${b[@]}")
  ms[$page]=$strip_ms
  local w3m="did not finish within ${limit_s} s and ${limit_mb} MB"
  ((b_failed)) || w3m="$browse_ms ms, $((b_kib / 1024)) MB"
  printf '%-11s %9d bytes  htmstrip %6s ms, %5d MB   w3m %s\n' "$page" \
    "$(wc -c <"$work/$page.html")" "$strip_ms" $((s_kib / 1024)) "$w3m"
}

status=0
fail() { echo "FAIL: $*"; status=1; }

echo "median of $runs runs; limits ${limit_s} s, ${limit_mb} MB"
measure bench
bench_strip=$strip_ms bench_browse=$browse_ms
measure nested
measure plain
measure comments
for page in tables bold divs attributes lists hostile; do
  measure "$page"
  if [[ $strip_ms == - ]] || (( strip_ms > 2000 )); then fail "$page: htmstrip took over 2 s or failed"; fi
done

if [[ $bench_strip == - || $bench_browse == - ]]; then
  fail "bench: a program failed"
else
  awk -v s="$bench_strip" -v b="$bench_browse" 'BEGIN { printf "bench page: htmstrip/w3m = %.2f (at most 0.50)\n", s / b }'
  (( bench_strip * 2 <= bench_browse )) || fail "bench: htmstrip over half of w3m's time"
fi
if [[ ${ms[comments]} == - || ${ms[plain]} == - ]]; then
  fail "comments: htmstrip failed"
else
  awk -v c="${ms[comments]}" -v p="${ms[plain]}" \
    'BEGIN { printf "20,000 comments: with/without = %.2f (at most 1.20)\n", c / p }'
  (( ${ms[comments]} * 10 <= ${ms[plain]} * 12 )) || fail "comments: over 1.2 times the page without them"
fi
exit $status
