#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as dpkg sees
# it: the files it holds, the dependencies it declares (each met by a
# package of this machine), and an install into a scratch root with dpkg
# itself, whose programs then run from there, and its removal.
#   packageTest.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PATH=$PATH:/usr/sbin:/sbin  # dpkg wants ldconfig and start-stop-daemon on PATH
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/mavrino_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

# Contents.
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$scratch/contents"
files=(./usr/bin/mavrino ./usr/libexec/mavrino/htmstrip ./usr/share/man/man1/mavrino.1.gz
       ./usr/share/doc/mavrino/htmstrip.1.gz ./usr/share/doc/mavrino/README.md
       ./usr/share/doc/mavrino/mavrino.cfg ./usr/share/doc/mavrino/copyright
       ./usr/share/doc/mavrino/changelog.gz)
[ -f "$source/MAVRINO.TXT" ] && files+=(./usr/share/doc/mavrino/MAVRINO.TXT)
for f in "${files[@]}"; do
  grep -qxF -- "$f" "$scratch/contents" || fail "the package lacks $f"
done
grep -qxF ./usr/bin/htmstrip "$scratch/contents" && fail "the package puts htmstrip on PATH"
grep -qE '\.1$' "$scratch/contents" && fail "the package holds a manual page not compressed"

# What Debian asks of a package's papers: a maintainer who can be written
# to, a copyright file in the machine-readable form, a changelog whose
# version is the package's; and binaries without the compiler's notes.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
host=$(sed -nE 's/.*@([^>]*)>?$/\1/p' <<<"$maintainer")
[[ "$host" == *.* && "$host" != *localhost* && "$host" != *.localdomain ]] ||
  fail "Maintainer has no mail domain: $maintainer"
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
doc=$unpacked/usr/share/doc/mavrino
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable form"
grep -qx 'License: MIT' "$doc/copyright" || fail "copyright does not name the MIT licence"
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
changelogVersion=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>/dev/null || true)
[ "$changelogVersion" = "$version" ] || fail "changelog.gz names version '$changelogVersion'"
for f in usr/bin/mavrino usr/libexec/mavrino/htmstrip; do
  readelf -S -W "$unpacked/$f" | grep -qE '\.(comment|debug_info|symtab) ' && fail "$f is not stripped"
done
if command -v lintian >/dev/null; then
  lintian --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 || true
  # Hardening comes from the package build's flags, which this build may lack.
  grep -E '^[EW]: ' "$scratch/lintian.log" >"$scratch/lintian-faults" &&
    fail "lintian: $(cat "$scratch/lintian-faults")"
fi

# Control fields, and the dependencies met here.
[ "$(dpkg-deb -f "$deb" Package)" = mavrino ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# The C++ runtime is linked into the program; the libraries loaded on first
# use are named by the package itself.
for library in libc6 libncursesw6 libgumbo libglib2.0 libgmime; do
  grep -q "\b$library" <<<"$depends" || fail "Depends does not name $library: $depends"
done
satisfied() {  # one alternative: "name (op version)" or "name"
  local name op wanted installed
  read -r name op wanted <<<"$(sed -E 's/[(),]/ /g' <<<"$1")"
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$name" 2>/dev/null) || return 1
  [ "${installed%% *}" = installed ] || return 1
  [ -z "$op" ] && return 0
  case $op in ">=") op=ge ;; "<=") op=le ;; "=") op=eq ;; ">>") op=gt ;; "<<") op=lt ;; esac
  dpkg --compare-versions "${installed#* }" "$op" "$wanted"
}
IFS=',' read -ra dependencies <<<"$depends"
for dependency in "${dependencies[@]}"; do
  met=0
  IFS='|' read -ra alternatives <<<"$dependency"
  for alternative in "${alternatives[@]}"; do satisfied "$alternative" && met=1; done
  [ "$met" -eq 1 ] || fail "dependency '$dependency' is not met on this machine"
done

# dpkg installs it into a scratch root; the programs run from there.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkgRoot=(dpkg --root="$root" --log=/dev/null --force-depends --force-not-root)
"${dpkgRoot[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
[ "$("$root/usr/bin/mavrino" --version | head -1)" = "mavrino $version" ] ||
  fail "the packaged mavrino --version: $("$root/usr/bin/mavrino" --version 2>&1 | head -1)"
"$root/usr/bin/mavrino" --index "$source/samples/news.txt" >"$scratch/index.txt" &&
  [ -s "$scratch/index.txt" ] || fail "the packaged mavrino --index failed"
"$root/usr/libexec/mavrino/htmstrip" "$source/samples/page.html" "$scratch/page.txt" &&
  [ -s "$scratch/page.txt" ] || fail "the packaged htmstrip failed"
MANWIDTH=80 man -l "$root/usr/share/man/man1/mavrino.1.gz" >"$scratch/man.txt" 2>/dev/null || true
grep -q '^NAME' "$scratch/man.txt" || fail "the packaged manual page does not render"
"${dpkgRoot[@]}" -r mavrino >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
[ -e "$root/usr/bin/mavrino" ] && fail "removing the package left usr/bin/mavrino"
[ -e "$root/usr/libexec/mavrino" ] && fail "removing the package left usr/libexec/mavrino"

[ "$failures" -eq 0 ] || exit 1
echo "Debian package: all checks passed"
