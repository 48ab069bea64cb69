#!/bin/sh
# Checks the Debian package `make package` left in the build folder $1: what it
# holds, what it depends on, lintian's verdict, and an install and a removal in
# a scratch root that leave the machine's own installation alone.
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

set -- "$build"/rvx_*_amd64.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one package rvx_<version>_amd64.deb in $build, found: $*"
deb=$(realpath "$1")

# Its contents.
dpkg-deb --contents "$deb" >"$scratch/contents" || fail "dpkg-deb cannot list $deb"
has() { grep -q " \./$1\( \|$\)" "$scratch/contents" || fail "$deb holds no $1"; }
has usr/libexec/rvx/RVX
has usr/libexec/rvx/librvx-window.so
has "usr/bin/RVX -> ../libexec/rvx/RVX"
has usr/share/applications/rvx.desktop
has usr/share/icons/hicolor/scalable/apps/rvx.svg
has usr/share/doc/rvx/README.md
has usr/share/doc/rvx/copyright
has usr/share/man/man1/rvx.1.gz
has "usr/share/man/man1/RVX.1.gz -> rvx.1.gz"

# Its dependencies: found from the linked libraries; the browser only recommended.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  echo "$depends" | grep -q "\b$library\b" || fail "Depends lacks $library: $depends"
done
echo "$depends" | grep -q chrom && fail "Depends requires a browser: $depends"
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "$recommends" | grep -q chromium || fail "Recommends names no Chromium: $recommends"

# The menu entry and its "start captions" action, as unpacked.
dpkg-deb --extract "$deb" "$scratch/unpacked"
desktop=$scratch/unpacked/usr/share/applications/rvx.desktop
desktop-file-validate "$desktop" || fail "the menu entry is not valid"
grep -qx 'Actions=start-captions;' "$desktop" || fail "the menu entry lists no start-captions action"
sed -n '/^\[Desktop Action start-captions\]$/,/^\[/p' "$desktop" | grep -qx 'Exec=RVX -auto' ||
  fail "the start-captions action does not run RVX -auto"
[ -x "$scratch/unpacked/usr/libexec/rvx/RVX" ] || fail "the program is not executable"
file "$scratch/unpacked/usr/libexec/rvx/RVX" | grep -q ', stripped' || fail "the program is not stripped"

# The fields apt shows: a description in Debian's form, a maintainer to reach,
# and a licence.
description=$(dpkg-deb --field "$deb" Description)
# CMake once turned the quoted words into a list: ;Start;captions;
echo "$description" | grep -q '"Start captions" action' || fail "the description is garbled: $description"
maintainer=$(dpkg-deb --field "$deb" Maintainer)
echo "$maintainer" | grep -Eq '^[^<>]+ <[^@<> ]+@[^<> ]+>$' || fail "the maintainer is not a name and an address: $maintainer"
echo "$maintainer" | grep -Eqi '\.(example|invalid|test|localhost)>|placeholder' &&
  fail "the maintainer is a placeholder: $maintainer"
copyright=$scratch/unpacked/usr/share/doc/rvx/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file states no MIT (Expat) licence"
grep -q 'Permission is hereby granted' "$copyright" || fail "the copyright file lacks the licence's text"

# The manual page: compressed as Debian keeps it, and rendered by man without a warning.
gzip -t "$scratch/unpacked/usr/share/man/man1/rvx.1.gz" || fail "rvx.1.gz is not a gzip file"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$scratch/unpacked/usr/share/man/man1/rvx.1.gz" 2>"$scratch/man") ||
  { cat "$scratch/man" >&2; fail "man cannot render rvx.1.gz"; }
[ ! -s "$scratch/man" ] || { cat "$scratch/man" >&2; fail "man warns about rvx.1.gz"; }
for heading in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT 'EXIT STATUS'; do
  echo "$page" | grep -qx "$heading" || fail "the manual page has no $heading section"
done
echo "$page" | grep -q 'RVX -auto' || fail "the manual page does not show the unattended run"

# lintian: nothing to warn about (its informational notes are printed, not fatal).
lintian --fail-on warning --suppress-tags-from-file /dev/null "$deb" || fail "lintian warns about $deb"

# apt would take it: every dependency resolves on this machine's archive.
apt-get --simulate install "$deb" >"$scratch/apt" 2>&1 || { cat "$scratch/apt" >&2; fail "apt cannot install $deb"; }

# Installed and removed in a root of its own, with its own dpkg database; the
# libraries it depends on are this machine's, so dpkg is told not to look for them.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$scratch/dpkg" 2>&1 ||
  { cat "$scratch/dpkg" >&2; fail "dpkg cannot install $deb into $root"; }
[ "$(readlink -f "$root/usr/bin/RVX")" = "$root/usr/libexec/rvx/RVX" ] || fail "the installed link does not reach the program"
[ -f "$(readlink -f "$root/usr/share/man/man1/RVX.1.gz")" ] || fail "the installed RVX.1.gz reaches no page"
dpkg --root="$root" -r rvx >"$scratch/dpkg" 2>&1 || { cat "$scratch/dpkg" >&2; fail "dpkg cannot remove rvx from $root"; }
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$' || true)
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "package $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB): contents, fields, manual page, lintian, install and removal: ok"
