#!/bin/sh
# Installs the build at $1 into scratch folders, as `cmake --install` would on a
# desktop, and checks what a user's menu and shell will find there.
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check_tree() {  # root of the installed tree, as the running system sees it
  root=$1
  link=$root/bin/RVX
  [ -L "$link" ] || fail "$link is not a link to the program"
  case $(readlink "$link") in /*) fail "$link points to an absolute path: $(readlink "$link")" ;; esac
  program=$(realpath "$link") || fail "$link points nowhere"
  [ -x "$program" ] || fail "$program is not an executable program"
  folder=$(dirname "$program")
  [ "$folder" != "$(realpath "$root/bin")" ] || fail "the program itself lies in bin/"
  if [ -e "$build/bin/librvx-window.so" ]; then
    [ -f "$folder/librvx-window.so" ] || fail "the window module is not beside $program"
  fi
  desktop=$root/share/applications/rvx.desktop
  [ -f "$desktop" ] || fail "no menu entry $desktop"
  grep -qx 'Exec=RVX' "$desktop" || fail "$desktop does not start RVX from the PATH"
  grep -qx 'Icon=rvx' "$desktop" || fail "$desktop names no icon rvx"
  icon=$root/share/icons/hicolor/scalable/apps/rvx.svg
  grep -q '<svg' "$icon" || fail "$icon is not an SVG picture"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "$desktop is not a valid menu entry"
  fi
  check_start_action "$root" "$desktop"
}

# The menu entry's action "字幕を開始" runs the unattended launch from the PATH.
check_start_action() {
  root=$1 desktop=$2
  grep -qx 'Actions=start-captions;' "$desktop" || fail "$desktop lists no start-captions action"
  action=$(sed -n '/^\[Desktop Action start-captions\]$/,/^\[/p' "$desktop")
  echo "$action" | grep -qx 'Name=Start captions' || fail "the action has no English name"
  echo "$action" | grep -qx 'Name\[ja\]=字幕を開始' || fail "the action has no Japanese name"
  command=$(echo "$action" | sed -n 's/^Exec=//p')
  [ "$command" = "RVX -auto" ] || fail "the action runs '$command', not 'RVX -auto'"

  # Run it as a launcher would, with a recorder as the browser. Without a display
  # it touches no caption window of the tests running beside it.
  folder=$(dirname "$(realpath "$root/bin/RVX")")
  record=$scratch/action-record
  rm -f "$record"
  printf '[Auto]\r\nGoogleChrome=%s\r\n' "$build/bin/rvx-argv-recorder" >"$folder/RVX.ini"
  # shellcheck disable=SC2086
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$root/bin:$PATH" RVX_RECORD_FILE="$record" \
    $command) || fail "'$command' failed"
  waited=0
  until [ -f "$record" ]; do
    [ $waited -lt 100 ] || fail "'$command' started no browser"
    sleep 0.1
    waited=$((waited + 1))
  done
  grep -q 'pikorukaText/text.html' "$record" || fail "'$command' did not open the caption page"
  rm -f "$folder/RVX.ini"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix"

# A package build stages the tree under DESTDIR; the link must still work once
# the tree is moved to its real place.
DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr >/dev/null
mv "$scratch/stage/usr" "$scratch/moved"
check_tree "$scratch/moved"
echo "install layout, menu entry and its action: ok"
