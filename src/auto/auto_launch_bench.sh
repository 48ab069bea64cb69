#!/bin/sh
# Times `RVX -auto` starting /bin/true against spawn_baseline starting it with
# the same arguments, and prints both and their ratio (goal: at most 1.5).
# Usage: [RUNS=n] auto_launch_bench.sh RVX SPAWN_BASELINE [TEXT_PAGE_HOST]
set -eu
rvx=$1
baseline=$2
host=${3:-captions.example}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$rvx" "$folder/RVX"
printf '[Auto]\r\nGoogleChrome=/bin/true\r\n' >"$folder/RVX.ini"

# What RVX hands the browser for these settings (hyperfine reads the quotes).
url="https://$host/pikorukaText/text.html?recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White&st_color=Red&st_width=2&speech_text_font=MS GOTHIC&v_align=Bottom"
switches="--disable-extensions --disable-gpu --content-shell-hide-toolbar --content-shell --user-data-dir=$folder/Profile --window-size=800,500 --window-position=100,100"

echo "X display: ${DISPLAY:-none} (RVX looks for caption windows on it)"
hyperfine --shell=none --warmup 30 --runs ${RUNS:-500} --export-csv "$folder/times.csv" \
  "$folder/RVX -auto" \
  "$baseline /bin /bin/true '$url' $switches"

# Columns: command, mean, stddev, median, user, system, min, max (seconds); the
# command may hold commas, so the figures are counted from the end.
awk -F, 'NR == 2 { rvx = $(NF - 4); rvxMean = $(NF - 6) }
  NR == 3 { base = $(NF - 4); baseMean = $(NF - 6) }
  END {
    printf "median: RVX -auto %.2f ms, spawn alone %.2f ms, ratio %.2f\n", rvx * 1000, base * 1000, rvx / base
    printf "mean:   RVX -auto %.2f ms, spawn alone %.2f ms, ratio %.2f\n", rvxMean * 1000, baseMean * 1000, rvxMean / baseMean
  }' "$folder/times.csv"
