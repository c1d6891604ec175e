#!/usr/bin/env bash
# The Windows product's figures, when Qt for MinGW is ready (packaging/windows/build-qt):
#   win_build            the product's Windows build from empty trees (s), the toolchain ready
#   win_zip_size         the portable program's archive (bytes)
#   win_setup_size       Setup.exe with its payload (bytes)
#   win_start_to_window  KV-37m.exe under Wine from its start to its window on the screen (s),
#                        best of three, after one start that warms Wine's prefix
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$repo/packaging/windows/qt-paths.sh"
if ! kv_qt_ready; then
  echo "bench/windows.sh: Qt for MinGW is not ready in $KV_QT_WIN (packaging/windows/build-qt): no win_ figures" >&2
  exit 0
fi
out=$repo/build/windows
rm -rf "$out/host" "$out/app" "$out/setup"
start=$(date +%s.%N)
"$repo/packaging/windows/build" >/dev/null
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "win_build %.1f s\n", b - a }'
printf 'win_zip_size %d bytes\n' "$(stat -c %s "$out"/KV-37m-*-win64.zip)"
printf 'win_setup_size %d bytes\n' "$(stat -c %s "$out/Setup.exe")"
export KV_WIN_OUT=$out
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  . "'"$repo"'/tests/windows/wine-env.sh"
  start_window_manager
  best=
  for i in 0 1 2 3; do
    t0=$(date +%s.%N)
    "$WINE" "$KV_WIN_OUT/KV-37m/KV-37m.exe" >/dev/null 2>&1 &
    app=$!
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^КВ-37м связь$" | head -n 1)
    t=$(awk -v a="$t0" -v b="$(date +%s.%N)" "BEGIN { print b - a }")
    xdotool windowfocus --sync "$wid" 2>/dev/null; xdotool key alt+F4; wait $app
    if [ "$i" -gt 0 ] && { [ -z "$best" ] || awk -v t="$t" -v b="$best" "BEGIN { exit !(t < b) }"; }; then best=$t; fi
  done
  "$WINESERVER" -k 2>/dev/null
  printf "win_start_to_window %.3f s\n" "$best"'
