#!/bin/bash
# RVX -auto with a chosen microphone, in Debian's Chromium, against a PulseAudio
# server of the test's own with three virtual microphones: which source the
# browser opened is read from the sound server (pactl list source-outputs).
#
#   microphone_chromium_test.sh RVX
#
# Needs an X display (make test runs it under Xvfb); exits 77 (skipped) where
# chromium, pulseaudio, pactl, openssl or python3 are missing. The caption page
# is served over TLS on 127.0.0.1 (TextHost=127.0.0.1:PORT), so the origin RVX
# grants the microphone to is the page's own.
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
for needed in /usr/bin/chromium /usr/bin/pulseaudio /usr/bin/pactl /usr/bin/openssl /usr/bin/python3; do
  [ -x "$needed" ] || skip "$needed is not installed"
done
[ -n "${DISPLAY:-}" ] || skip "needs an X display"

work=$(mktemp -d /tmp/rvx-microphone-test.XXXXXX)
failures=0
pulse_pid='' server_pid=''

# Every process of this test: the sound server, the page server, and the
# browsers and keepers whose command line names the test's folder.
cleanup() {
  local pid
  for pid in /proc/[0-9]*; do
    if tr '\0' ' ' 2>/dev/null < "$pid/cmdline" | grep -qF -- "$work/"; then kill -9 "${pid#/proc/}" 2>/dev/null; fi
  done
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# ---- The sound server, as root too: PulseAudio warns but runs without --system when it loads
# no default script (-n) and is given its socket; its own runtime folder and home.
mkdir -p "$work/run" "$work/home"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home PULSE_SERVER=unix:$work/run/native
unset DBUS_SESSION_BUS_ADDRESS
/usr/bin/pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  -L "module-native-protocol-unix socket=$work/run/native auth-anonymous=1" \
  -L "module-null-source source_name=mic_alpha description=Alpha" \
  -L "module-null-source source_name=mic_beta description='ベータ マイク'" \
  -L "module-null-source source_name=mic_gamma description=Gamma" \
  2> "$work/pulseaudio.log" &
pulse_pid=$!
within 20 pactl info > /dev/null 2>&1 || { cat "$work/pulseaudio.log"; echo "FAIL: PulseAudio did not start"; exit 1; }
pactl set-default-source mic_alpha
source_index() { pactl list short sources | awk -v name="$1" '$2 == name { print $1 }'; }

# ---- The caption page over TLS; each page load reports the microphone it got.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 2 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2> /dev/null
cat > "$work/serve.py" <<'EOF'
import http.server, ssl, sys, urllib.parse
work = sys.argv[1]
PAGE = b"""<!doctype html><title>pikorukaText</title><script>
navigator.mediaDevices.getUserMedia({audio: true}).then(
  (stream) => { window.kept = stream; fetch('/report?opened=' + encodeURIComponent(stream.getAudioTracks()[0].label)); },
  (error) => fetch('/report?failed=' + encodeURIComponent(error.name)));
</script>"""
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/report?'):
            with open(work + '/reports', 'a') as out:
                out.write(urllib.parse.unquote(self.path[8:]) + '\n')
        body = PAGE if 'text.html' in self.path else b''
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Page)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(work + '/cert.pem', work + '/key.pem')
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(work + '/port.tmp', 'w') as out:
    out.write(str(server.server_address[1]))
import os; os.rename(work + '/port.tmp', work + '/port')
server.serve_forever()
EOF
/usr/bin/python3 "$work/serve.py" "$work" 2> "$work/server.log" &
server_pid=$!
within 20 test -s "$work/port" || { cat "$work/server.log"; echo "FAIL: the page server did not start"; exit 1; }
port=$(cat "$work/port")

# ---- RVX and the browser it starts: Debian's Chromium with the switches a test run needs.
app=$work/app
mkdir -p "$app"
cp "$program" "$app/RVX"
cat > "$work/chromium-for-tests" <<EOF
#!/bin/sh
exec /usr/bin/chromium --no-sandbox --ignore-certificate-errors --no-first-run --no-default-browser-check \\
  --disable-background-networking --disable-component-update --disable-sync --disable-default-apps \\
  --disable-dev-shm-usage --password-store=basic "\$@" 2>>"$work/chromium.log"
EOF
chmod 700 "$work/chromium-for-tests"
preferences=$app/Profile/Default/Preferences

# Starts the captions with the [Auto] lines given and waits for the page's report.
start_captions() {
  : > "$work/reports"
  printf '[Auto]\r\nGoogleChrome=%s\r\nUseAppMode=1\r\n%s[Pages]\r\nTextHost=127.0.0.1:%s\r\n' \
    "$work/chromium-for-tests" "$1" "$port" > "$app/RVX.ini"
  if ! "$app/RVX" -auto 2> "$work/auto.stderr"; then
    echo "RVX -auto failed: $(cat "$work/auto.stderr")"
    return 1
  fi
  within 60 test -s "$work/reports" || { echo "the page reported nothing"; return 1; }
}

# The sources the browser's recordings come from, by name, one per line, sorted.
opened_sources() {
  local index
  for index in $(pactl list source-outputs | awk '/^\tSource: / { print $2 }'); do
    pactl list short sources | awk -v index_="$index" '$1 == index_ { print $2 }'
  done | sort -u
}
opened_is() { [ "$(opened_sources)" = "$1" ]; }

# Ends the browser on the profile and waits until it has let go of it.
stop_browser() {
  local pid
  for pid in /proc/[0-9]*; do
    if tr '\0' ' ' 2>/dev/null < "$pid/cmdline" | grep -qF -- "--user-data-dir=$app/Profile"; then
      kill "${pid#/proc/}" 2>/dev/null
    fi
  done
  within 30 test ! -L "$app/Profile/SingletonLock"
}

check() {
  local name=$1 settings=$2 expected=$3 label=$4
  # RVX closes the earlier captions itself and waits 5 seconds at most for the browser to let go
  # of the profile; a loaded machine's Chromium can take longer, and RVX then rightly leaves the
  # profile alone with a warning. The test ends the earlier browser first, so it sees the choice.
  stop_browser
  if ! start_captions "$settings"; then
    echo "FAIL: $name"; failures=$((failures + 1)); return
  fi
  if within 30 opened_is "$expected" && grep -qxF "opened=$label" "$work/reports"; then
    echo "ok: $name: $expected"
  else
    echo "FAIL: $name: expected $expected ($label), opened '$(opened_sources)', page: $(cat "$work/reports")," \
      "RVX said: $(cat "$work/auto.stderr")"
    failures=$((failures + 1))
  fi
}

check "a chosen device with a non-ASCII label" \
  $'Microphone=mic_beta\r\nMicrophoneName=ベータ マイク\r\n' mic_beta "ベータ マイク"
check "a relaunch that changes the device" \
  $'Microphone=mic_gamma\r\nMicrophoneName=Gamma\r\n' mic_gamma Gamma
check "the system default" $'Microphone=default\r\nMicrophoneName=\r\n' mic_alpha Default
check "a device that is gone falls back to the default" \
  $'Microphone=mic_gone\r\nMicrophoneName=Gone Microphone\r\n' mic_alpha Default

# A profile whose own ranking (as the browser's settings page leaves it) names another device.
stop_browser
/usr/bin/python3 - "$preferences" <<'EOF'
import json, sys
with open(sys.argv[1]) as f: prefs = json.load(f)
prefs['media']['audio_input']['user_preference_ranking'] = ['Gamma', 'default']
prefs['media']['default_audio_capture_device'] = 'mic_gamma'
with open(sys.argv[1], 'w') as f: json.dump(prefs, f)
EOF
check "a profile with a ranking of its own" \
  $'Microphone=mic_beta\r\nMicrophoneName=ベータ マイク\r\n' mic_beta "ベータ マイク"

check "the keeper's start" \
  $'KeepRunning=1\r\nMicrophone=mic_gamma\r\nMicrophoneName=Gamma\r\n' mic_gamma Gamma

# A name in Latin-1 (a settings file saved in it, no mark) is no UTF-8 and matches no device: the
# captions start on what the profile had, and RVX says which file it left alone and why.
check "a name that is not UTF-8 leaves the profile's choice" \
  $'Microphone=mic_beta\r\nMicrophoneName=Beta f\xfcr\r\n' mic_gamma Gamma
if ! grep -qF "The microphone choice was not written into $preferences: the setting \"MicrophoneName\" is not UTF-8" \
    "$work/auto.stderr"; then
  echo "FAIL: no warning of the name that is not UTF-8; RVX said: $(cat "$work/auto.stderr")"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "--- pulseaudio"; tail -20 "$work/pulseaudio.log"
  echo "--- Preferences"; head -c 2000 "$preferences"; echo
  exit 1
fi
