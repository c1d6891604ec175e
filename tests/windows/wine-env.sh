# Sourced by the Windows tests: a private Wine prefix for the Windows build, made once, with the
# fonts a Windows machine has under their Windows names (windows-fonts.py).
#   KV_WIN_OUT   build/windows of the checkout (the Windows build's output)
# Sets WINE, WINESERVER, WINEPREFIX; `winpath PATH` gives the Z: path of a Linux path.
KV_WIN_OUT=$(realpath -m "${KV_WIN_OUT:?}")
WINE=$(command -v wine64 || true)
[ -z "$WINE" ] && [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
if [ -z "$WINE" ]; then
  echo "FAILED: wine64 is not installed (scripts/ensure-deps.sh deps/test-packages.txt installs it)"
  exit 1
fi
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
export WINEPREFIX=${KV_WINEPREFIX:-$KV_WIN_OUT/wineprefix}
# winemenubuilder would read every new .lnk to make Linux menu entries, holding it open meanwhile.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
for f in KV-37m.exe Setup.exe KV-37m/KV-37m.exe; do
  if [ ! -f "$KV_WIN_OUT/$f" ]; then
    echo "FAILED: $KV_WIN_OUT/$f is missing: the Windows build has not run (packaging/windows/build; ./test --windows runs it)"
    exit 1
  fi
done

# A window manager on this display, as a desktop has; one already running there stays the one.
# Sets WM_PID when this shell started it (the caller ends it).
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  sleep 0.5
  kill -0 "$WM_PID" 2>/dev/null || WM_PID=
}

winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

if [ ! -f "$WINEPREFIX/.kv-ready" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # The registry files are written when the prefix's server ends.
  (unset DISPLAY; "$WINE" wineboot -i >/dev/null 2>&1)
  "$WINESERVER" -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "FAILED: Wine cannot make its prefix here (wineboot -i)"
    exit 1
  fi
  # DirectWrite, which Qt draws text with, finds faces by their own names: the copies carry them.
  if ! "$(dirname "${BASH_SOURCE[0]}")/windows-fonts.py" "$WINEPREFIX/drive_c/windows/Fonts"; then
    echo "FAILED: the Windows faces could not be made (python3-fonttools, fonts-liberation2)"
    exit 1
  fi
  (unset DISPLAY; "$WINE" regedit /S 'C:\windows\Fonts\kv-fonts.reg' >/dev/null 2>&1)
  "$WINESERVER" -w
  touch "$WINEPREFIX/.kv-ready"
fi
