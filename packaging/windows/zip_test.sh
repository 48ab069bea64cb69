#!/bin/sh
# Unpacks the Windows zip ($1) as a user would, into a folder whose path holds
# blanks and Japanese letters, and runs the test program $2 under Wine on the
# unpacked RVX.exe (RVX_UNPACKED_ZIP: that folder, as Windows names it).
# Runs inside scripts/with-wine, which sets up the prefix and a Japanese locale.
set -eu
zip=$(realpath "$1")
tests=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder="$scratch/字幕 ツール/RVX 1.0"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip")
[ -f "$folder/RVX.exe" ] || { echo "FAIL: $zip holds no RVX.exe at its top" >&2; exit 1; }
RVX_UNPACKED_ZIP=$(winepath -w "$folder") wine "$tests"
