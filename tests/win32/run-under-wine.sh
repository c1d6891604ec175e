#!/usr/bin/env bash
# run-under-wine.sh BIN_DIR PREFIX_DIR [gtest args...]
# Runs the cross-compiled Win32 tests under wine64 in a private, headless Wine prefix that is
# created on first use. Exit 77 (ctest: skipped) only when Wine itself cannot start.
set -uo pipefail
bin=$(realpath -m "$1"); prefix=$(realpath -m "$2"); shift 2 # Wine wants an absolute prefix

tests=$bin/kvwin32_tests.exe
if [ ! -f "$tests" ]; then
  echo "FAILED: $tests was not built (is x86_64-w64-mingw32-g++-posix installed? scripts/ensure-deps.sh installs it)"
  exit 1
fi

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
  echo "skipped: wine64 not found, the Win32 tests did not run (scripts/ensure-deps.sh installs it)"
  exit 77
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

# Headless and quiet: no X display, no debug channels, no Mono or Gecko installers.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$prefix/.kv-ready" ]; then
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")" 2>/dev/null
  start=$(date +%s)
  if ! out=$("$wine" wineboot -i 2>&1) || [ ! -f "$prefix/system.reg" ]; then
    echo "skipped: Wine cannot start here (wineboot -i failed): $(echo "$out" | tail -n 3 | tr '\n' ' ')"
    "$wineserver" -k 2>/dev/null
    rm -rf "$prefix"
    exit 77
  fi
  "$wineserver" -w
  touch "$prefix/.kv-ready"
  echo "Wine prefix created in $(( $(date +%s) - start )) s: $prefix"
fi

# A small disk for the full-disk case, a tmpfs of this run's own where mounting is allowed (as
# root); the case skips and says why elsewhere. Wine reaches it through Z:, its drive for "/".
small=$bin/smalldisk
unset KV_SMALL_DISK KV_SMALL_DISK_WHY
mkdir -p "$small"
mountpoint -q "$small" && umount -l "$small" # left by a run that was killed
if why=$(mount -t tmpfs -o size=4m,mode=0755 tmpfs "$small" 2>&1); then
  export KV_SMALL_DISK="Z:$small"
  trap 'umount -l "$small" 2>/dev/null' EXIT
else
  export KV_SMALL_DISK_WHY="cannot mount a tmpfs: $why"
fi

"$wine" "$tests" "$@"
rc=$?
# Only processes of this private prefix: a helper left behind by a failed case.
"$wineserver" -k 2>/dev/null
exit $rc
