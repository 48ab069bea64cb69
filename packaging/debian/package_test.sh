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

# lintian: no errors (warnings are printed, not fatal).
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" || fail "lintian reports errors for $deb"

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
dpkg --root="$root" -r rvx >"$scratch/dpkg" 2>&1 || { cat "$scratch/dpkg" >&2; fail "dpkg cannot remove rvx from $root"; }
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$' || true)
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "package $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB): contents, dependencies, lintian, install and removal: ok"
