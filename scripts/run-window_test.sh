#!/bin/sh
# `make run`'s window script starts the window as the user who asked for it:
# called through sudo by a user, as that user (with the user's home), not as
# root; called by the user, as the user. The window is a stand-in that writes
# down who it runs as. The sudo case needs root to make a throwaway user; the
# test skips itself (status 77) without.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: making a throwaway user needs root"; exit 77; }
command -v useradd >/dev/null && command -v runuser >/dev/null ||
  { echo "SKIP: useradd or runuser is not installed"; exit 77; }

scratch=$(mktemp -d)
chmod 755 "$scratch"
user=rvxrun$$
trap 'userdel -r "$user" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
useradd --create-home --shell /bin/sh "$user" || fail "cannot make the throwaway user $user"
home=$(getent passwd "$user" | cut -d: -f6)

# The stand-in for RVX: who it runs as, and its home, in a file the user may write.
record=$scratch/record
: >"$record"
chown "$user" "$record"
cat >"$scratch/RVX" <<STANDIN
#!/bin/sh
echo "\$(id -un) \$(id -u) \$HOME \${SUDO_USER:-no-sudo-user}" >"$record"
STANDIN
chmod 755 "$scratch/RVX"

# Through sudo: root, with SUDO_USER naming the user. A display is named, so
# the script starts the stand-in directly.
DISPLAY=:0 SUDO_USER=$user SUDO_UID=$(id -u "$user") "$here/run-window" "$scratch/RVX" 2>"$scratch/stderr" ||
  { cat "$scratch/stderr" >&2; fail "run-window through sudo failed"; }
expected="$user $(id -u "$user") $home no-sudo-user"
[ "$(cat "$record")" = "$expected" ] || fail "through sudo the window ran as \"$(cat "$record")\", not \"$expected\""
[ ! -s "$scratch/stderr" ] || { cat "$scratch/stderr" >&2; fail "run-window through sudo printed a warning"; }

# By the user, with no root at all.
: >"$record"
runuser -u "$user" -- env DISPLAY=:0 HOME="$home" "$here/run-window" "$scratch/RVX" ||
  fail "run-window as the user failed"
[ "$(cat "$record")" = "$expected" ] || fail "as the user the window ran as \"$(cat "$record")\", not \"$expected\""

# Root by itself has no one to hand the window to: it runs, with a warning.
: >"$record"
env -u SUDO_USER DISPLAY=:0 "$here/run-window" "$scratch/RVX" 2>"$scratch/stderr" || fail "run-window as root failed"
grep -q "^root 0 " "$record" || fail "as root the window ran as \"$(cat "$record")\""
grep -q "refuse to start as root" "$scratch/stderr" || fail "as root run-window gave no warning"
echo "run-window: through sudo and by the user the window runs as the user; as root with a warning: ok"
