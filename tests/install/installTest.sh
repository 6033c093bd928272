#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets:
# the files in their places, the installed programs running from there,
# and manual pages that render cleanly and agree with --help.
#   installTest.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; exit 1; }

# Files and their places.
files=(bin/mavrino libexec/mavrino/htmstrip share/man/man1/mavrino.1.gz
       share/doc/mavrino/htmstrip.1.gz share/doc/mavrino/README.md share/doc/mavrino/mavrino.cfg
       share/doc/mavrino/copyright share/doc/mavrino/changelog.gz)
[ -f "$source/MAVRINO.TXT" ] && files+=(share/doc/mavrino/MAVRINO.TXT)
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in bin/mavrino libexec/mavrino/htmstrip; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
[ -e "$prefix/bin/htmstrip" ] && fail "htmstrip is installed on PATH, not only in libexec"
[ -e "$prefix/share/man/man1/htmstrip.1.gz" ] && fail "htmstrip's page is among the commands' pages"

# A stripped install has neither debug information nor the compiler's notes.
stripped=$scratch/stripped
cmake --install "$build" --prefix "$stripped" --strip >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; exit 1; }
for f in bin/mavrino libexec/mavrino/htmstrip; do
  sections=$(readelf -S -W "$stripped/$f")
  grep -qE '\.(debug_info|symtab|comment) ' <<<"$sections" &&
    fail "the stripped $f keeps $(grep -oE '\.(debug_info|symtab|comment) ' <<<"$sections" | xargs)"
done

# --version: the version, and the commit when built from a git checkout.
mapfile -t versionLines < <("$prefix/bin/mavrino" --version)
[ "${versionLines[0]:-}" = "mavrino $version" ] || fail "--version first line: ${versionLines[0]:-}"
top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(realpath "$top")" = "$(realpath "$source")" ]; then
  expected="built from git commit $(git -C "$source" rev-parse --short=12 HEAD)"
else
  expected="built outside a git checkout (commit unknown)"
fi
case "${versionLines[1]:-}" in
  "$expected"|"$expected with changes not committed") ;;
  *) fail "--version second line: '${versionLines[1]:-}', expected '$expected'" \
       "(a build older than the last commit says so: build again)" ;;
esac

# --index from the installed binary reads a sample as the build tree's does.
"$prefix/bin/mavrino" --index "$source/samples/news.txt" >"$scratch/index.txt" ||
  fail "--index of the news sample failed"
"$build/mavrino" --index "$source/samples/news.txt" >"$scratch/index-build.txt"
[ -s "$scratch/index.txt" ] || fail "--index printed nothing"
cmp -s "$scratch/index.txt" "$scratch/index-build.txt" || fail "--index differs from the build tree's"
status=0
"$prefix/bin/mavrino" --index "$scratch/missing.txt" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--index of a missing file exits $status, not 1"

# The installed converter, run from libexec, with the exit statuses its page names.
htmstrip=$prefix/libexec/mavrino/htmstrip
"$htmstrip" "$source/samples/page.html" "$scratch/page.txt" || fail "htmstrip failed on the sample page"
grep -q '[[:alpha:]]' "$scratch/page.txt" 2>/dev/null || fail "htmstrip wrote no text"
grep -qiE '<(html|head|body|p|div|h[1-6])[ >]' "$scratch/page.txt" && fail "htmstrip left mark-up in the text"
status=0; "$htmstrip" "$source/samples/page.html" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "htmstrip with one argument exits $status, not 2"
status=0; "$htmstrip" "$scratch/missing.html" "$scratch/out.txt" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "htmstrip of a missing page exits $status, not 1"

# The manual pages render without a warning and carry the sections a user
# looks for.
for page in mavrino htmstrip; do
  packed=$prefix/share/man/man1/$page.1.gz
  [ "$page" = htmstrip ] && packed=$prefix/share/doc/mavrino/$page.1.gz
  file=$scratch/$page.1
  gzip -dc "$packed" >"$file" || fail "$page.1.gz is not gzip"
  warnings=$(groff -man -ww -z "$file" 2>&1) || fail "groff failed on $page.1"
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  MANWIDTH=80 man --warnings -l "$file" >"$scratch/$page.txt" 2>"$scratch/$page.err" ||
    fail "man -l failed on $page.1"
  [ -s "$scratch/$page.err" ] && fail "man -l warns on $page.1: $(cat "$scratch/$page.err")"
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES)
  [ "$page" = mavrino ] && sections+=(KEYS)
  for s in "${sections[@]}"; do
    grep -qx "$s" "$scratch/$page.txt" || fail "$page.1 has no $s section"
  done
  grep -q "^\.TH [A-Z]* 1 .*\"mavrino $version\"" "$file" || fail "$page.1 does not name version $version"
done

# --help and the manual page list the same switches, and the page explains
# every variable that --help names.
"$prefix/bin/mavrino" --help >"$scratch/help.txt"
sed -nE 's/^  ([-/][^ ].*)$/\1/p' "$scratch/help.txt" | sed -E 's/  .*//' | sort >"$scratch/help-switches"
awk -v what=tags -v section=OPTIONS -f "$here/manText.awk" "$scratch/mavrino.1" |
  sort >"$scratch/man-switches"
[ -s "$scratch/help-switches" ] || fail "no switches found in --help"
diff "$scratch/help-switches" "$scratch/man-switches" >"$scratch/switch-diff" ||
  fail "switches of --help (<) and mavrino.1 (>) differ: $(cat "$scratch/switch-diff")"
awk -v what=text -v section=ENVIRONMENT -f "$here/manText.awk" "$scratch/mavrino.1" \
  >"$scratch/man-environment"
variables=$(sed -n '/^Environment:/,$p' "$scratch/help.txt" | grep -oE '\b[A-Z][A-Z0-9_]{3,}\b' || true)
[ -n "$variables" ] || fail "no variables found in --help"
for v in $variables; do
  grep -qw -- "$v" "$scratch/man-environment" || fail "$v of --help is not in mavrino.1's ENVIRONMENT"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed into a prefix: all checks passed"
