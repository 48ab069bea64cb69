#!/bin/sh
# Times `RVX -auto` starting /bin/true against spawn_baseline starting it with
# the same arguments, and prints both and their ratio (goal: at most 1.1); then
# `RVX -auto` with a microphone chosen (the profile's Preferences read and found
# to hold the choice already) against without (goal: at most 1.1).
# Usage: [RUNS=n] auto_launch_bench.sh RVX SPAWN_BASELINE [TEXT_PAGE_HOST]
set -eu
rvx=$1
baseline=$2
host=${3:-captions.example}

folder=$(mktemp -d)
micFolder=$(mktemp -d)
trap 'rm -rf "$folder" "$micFolder"' EXIT
cp "$rvx" "$folder/RVX"
printf '[Auto]\r\nGoogleChrome=/bin/true\r\n' >"$folder/RVX.ini"

# What RVX hands the browser for these settings (hyperfine reads the quotes).
url="https://$host/pikorukaText/text.html?recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White&st_color=Red&st_width=2&speech_text_font=MS GOTHIC&v_align=Bottom"
switches="--disable-extensions --disable-gpu --content-shell-hide-toolbar --content-shell --user-data-dir=$folder/Profile --window-size=800,500 --window-position=100,100"

echo "X display: ${DISPLAY:-none} (RVX looks for caption windows on it)"
hyperfine --shell=none --warmup 30 --runs ${RUNS:-500} --export-csv "$folder/times.csv" \
  "$folder/RVX -auto" \
  "$baseline /bin /bin/true '$url' $switches"

# Prints the first command's figures against the second's from hyperfine's CSV. Columns:
# command, mean, stddev, median, user, system, min, max (seconds); the command may hold
# commas, so the figures are counted from the end. CPU time (user + system) varies least on a
# busy machine.
compare() {
  awk -F, -v first="$1" -v second="$2" 'function show(what, a, b) {
             printf "%-19s %s %6.2f ms, %s %6.2f ms, ratio %.2f\n", what, first, a * 1000, second, b * 1000, a / b
           }
    NR == 2 { for (i = 0; i < 7; i++) r[i] = $(NF - 6 + i) }
    NR == 3 { for (i = 0; i < 7; i++) b[i] = $(NF - 6 + i) }
    END {
      show("median wall time:", r[2], b[2])
      show("mean wall time:", r[0], b[0])
      show("mean CPU time:", r[3] + r[4], b[3] + b[4])
    }' "$3"
}
compare "RVX -auto" "spawn alone" "$folder/times.csv"

# The microphone choice: the same start, once with a Microphone, once without. The
# Preferences file has a fresh browser profile's size (about 20 KB); after the first run it
# holds the choice already, so each start reads and compares it and writes nothing, as every
# start after the first does.
cp "$rvx" "$micFolder/RVX"
printf '[Auto]\r\nGoogleChrome=/bin/true\r\nMicrophone=alsa_input.usb-mic\r\nMicrophoneName=USB Mic\r\n' \
  >"$micFolder/RVX.ini"
mkdir -p "$micFolder/Profile/Default"
printf '{"browser":{"padding":"%s"}}' "$(head -c 20000 /dev/zero | tr '\0' x)" \
  >"$micFolder/Profile/Default/Preferences"
hyperfine --shell=none --warmup 5 --runs ${MIC_RUNS:-100} --export-csv "$micFolder/times.csv" \
  "$micFolder/RVX -auto" \
  "$folder/RVX -auto"
compare "with a microphone" "without" "$micFolder/times.csv"
