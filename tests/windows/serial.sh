#!/usr/bin/env bash
# serial.sh WIN_OUT KV_SIM: a download from kv-sim through a Wine COM port. The simulated
# indicator's pseudo-terminal becomes COM5 of the prefix (dosdevices/com5), listed under
# HARDWARE\DEVICEMAP\SERIALCOMM as an FTDI port is; test_wine_serial.exe then lists and
# downloads a file through it as the program's link does.
set -uo pipefail
export KV_WIN_OUT=$1
sim=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
exe=$KV_WIN_OUT/tests/bin/test_wine_serial.exe
[ -f "$exe" ] || { echo "FAILED: $exe was not built (packaging/windows/build --tests)"; exit 1; }
scratch=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/com5"
  (unset DISPLAY; "$WINE" reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\VCP0' /f >/dev/null 2>&1)
  "$WINESERVER" -k 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/files"
KV_REGISTRY_FILE=$scratch/registry.reg "$sim" --indicator "serial=00123,dir=$scratch/files,files=2" >"$scratch/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do grep -q '^READY' "$scratch/sim.out" && break; sleep 0.1; done
device=$(awk '$1 == "PORT" {print $6; exit}' "$scratch/sim.out")
[ -c "$device" ] || { echo "FAILED: kv-sim gave no pseudo-terminal: $(cat "$scratch/sim.out")"; exit 1; }
ln -sfn "$device" "$WINEPREFIX/dosdevices/com5"
(unset DISPLAY; "$WINE" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\VCP0' /d COM5 /f >/dev/null 2>&1)
file=$(find "$scratch/files" -iname '*.csv' | sort | head -n 1)
tree=$KV_WIN_OUT/KV-37m
echo "COM5 -> $device, downloading $(basename "$file")"
(unset DISPLAY; cd "$KV_WIN_OUT/tests" && WINEPATH=$(winpath "$tree") QT_PLUGIN_PATH=$(winpath "$tree") \
  KV_WINE_COM=COM5 KV_WINE_SIM_FILE=$(winpath "$file") "$WINE" "$exe")
