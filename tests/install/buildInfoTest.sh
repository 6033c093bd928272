#!/usr/bin/env bash
# The build's description names the commit of the tree it is run on, says
# when tracked files were changed, and names no commit for a tree that is
# not a git checkout of its own (also when it lies inside another one) or
# when git is missing.
#   buildInfoTest.sh path/to/buildInfo.cmake
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

origin() {
  rm -f "$scratch/info.cpp"
  cmake -DSOURCE_DIR="$1" -DOUTPUT="$scratch/info.cpp" -DVERSION=9.8.7 -P "$script"
  sed -nE 's/^const char\* buildOrigin\(\) \{ return "(.*)"; \}$/\1/p' "$scratch/info.cpp"
}
expect() {
  local got
  got=$(origin "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: $3: '$got', expected '$2'" >&2
    failures=$((failures + 1))
  fi
}

repo=$scratch/repo
mkdir -p "$repo/inner" "$scratch/plain"
git -C "$repo" init -q
echo one >"$repo/inner/file"
git -C "$repo" add inner/file
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qm one
commit=$(git -C "$repo" rev-parse --short=12 HEAD)

expect "$scratch/plain" "built outside a git checkout (commit unknown)" "a plain directory"
expect "$repo/inner" "built outside a git checkout (commit unknown)" "a directory inside another repository"
expect "$repo" "built from git commit $commit" "a clean checkout"
echo untracked >"$repo/new"
expect "$repo" "built from git commit $commit" "a checkout with an untracked file"
echo two >"$repo/inner/file"
expect "$repo" "built from git commit $commit with changes not committed" "a changed tracked file"

# A checkout built where git is missing cannot name its commit either.
cmake=$(command -v cmake)
env PATH=/nonexistent "$cmake" -DSOURCE_DIR="$repo" -DOUTPUT="$scratch/nogit.cpp" -DVERSION=9.8.7 \
  -P "$script"
grep -q 'return "built without git at hand (commit unknown)"' "$scratch/nogit.cpp" ||
  { echo "FAIL: a build without git: $(grep buildOrigin "$scratch/nogit.cpp")" >&2; failures=$((failures + 1)); }

grep -q 'const char\* buildVersion() { return "9.8.7"; }' "$scratch/info.cpp" ||
  { echo "FAIL: the version is not written" >&2; failures=$((failures + 1)); }
# An unchanged description leaves the file alone, so nothing is rebuilt.
touch -d '2000-01-01' "$scratch/info.cpp"
cmake -DSOURCE_DIR="$repo" -DOUTPUT="$scratch/info.cpp" -DVERSION=9.8.7 -P "$script"
[ "$(stat -c %Y "$scratch/info.cpp")" = "$(date -d 2000-01-01 +%s)" ] ||
  { echo "FAIL: an unchanged description was written again" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "build description: all checks passed"
