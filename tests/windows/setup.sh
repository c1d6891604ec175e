#!/usr/bin/env bash
# setup.sh WIN_OUT: Setup.exe under Wine and Xvfb, driven with real keys and clicks: it installs
# into C:\Program Files\Tarnell\KV-37m of the prefix, registers the product and its uninstall
# entry, makes the .lnk shortcuts, starts KV-37m.exe from the finish page; the installed copy
# then removes it all again. Screenshots of every page go to WIN_OUT/shots.
set -uo pipefail
export KV_WIN_OUT=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no X display (run under xvfb-run)"; exit 1; }
start_window_manager
shots=$KV_WIN_OUT/shots
mkdir -p "$shots"
c=$WINEPREFIX/drive_c
root="$c/Program Files/Tarnell/KV-37m"
programs="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"
desktop="$c/users/Public/Desktop"
fail=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
shot() { sleep 0.7; xwd -root -silent | convert xwd:- -crop 640x270+325+390 "$shots/$1.png" 2>/dev/null; }
reg() { "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
key() { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool key --clearmodifiers "$2"; }
trap '"$WINESERVER" -k 2>/dev/null; [ -n "${scratch:-}" ] && rm -rf "$scratch"; [ -n "${WM_PID:-}" ] && kill "$WM_PID"' EXIT
# A clean start: no earlier installation in the prefix.
rm -rf "$c/Program Files/Tarnell" "$programs/КВ-37м" "$desktop/КВ-37м связь.lnk"
("$WINE" reg delete 'HKLM\SOFTWARE\KV37' /f; "$WINE" reg delete \
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KV37' /f) >/dev/null 2>&1
mkdir -p "$desktop"

# Setup.exe is one file: it may need nothing but what Windows has.
needs=$(x86_64-w64-mingw32-objdump -p "$KV_WIN_OUT/Setup.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  grep -iE '^(qt6|libstdc|libgcc|libwinpthread)' | tr '\n' ' ')
check "Setup.exe needs no library beside it ($needs)" test -z "$needs"
# So that the rest is still seen when it does: started beside the program tree's libraries.
setup_exe=$KV_WIN_OUT/Setup.exe
if [ -n "$needs" ]; then
  scratch=$(mktemp -d)
  cp -al "$KV_WIN_OUT/KV-37m" "$scratch/tree" && cp "$setup_exe" "$scratch/tree/Setup.exe"
  setup_exe=$scratch/tree/Setup.exe
fi

# Install: welcome -> folder -> the run -> finish page; the desktop link and the start ticked.
"$WINE" "$setup_exe" >/dev/null 2>&1 &
wid=$(window '^Установка ПО')
check "the installer's window appears" test -n "$wid"
[ -n "$wid" ] || exit 1
shot setup-1-welcome
key "$wid" Return
shot setup-2-folder
xdotool mousemove --window "$wid" 567 209 click 1 # «Установить»; the folder list keeps Enter
for _ in $(seq 300); do [ -f "$root/Setup.exe" ] && break; sleep 0.1; done
shot setup-3-run
sleep 3
shot setup-4-finish
xdotool mousemove --window "$wid" 254 56 click 1
xdotool mousemove --window "$wid" 254 88 click 1
shot setup-4-finish-ticked
xdotool mousemove --window "$wid" 567 209 click 1
program=$(window '^КВ-37м связь$')
check "the finish page starts KV-37m.exe" test -n "$program"
if [ -n "$program" ]; then
  sleep 2
  key "$program" alt+F4
fi
for _ in $(seq 100); do xdotool search --name '^Установка ПО' >/dev/null 2>&1 || break; sleep 0.1; done
check "the installer has ended" bash -c "! xdotool search --name '^Установка ПО' >/dev/null 2>&1"

# The tree: the program tree of the build, byte for byte, and the catalogue's other files.
check "the program tree is installed byte for byte" bash -c "
  cd '$KV_WIN_OUT/KV-37m' && find . -type f ! -name Config.ini | while read -r f; do cmp -s \"\$f\" '$root'/\"\$f\" || { echo \"  differs: \$f\"; exit 1; }; done"
check "Config.ini names the installed Data folder" grep -qF 'DB=C:\Program Files\Tarnell\KV-37m\Data' "$root/Config.ini"
check "the driver files, bpl and the installer copy are there" bash -c "
  [ -f '$root/VCP/Win/X64/amd64/ftd2xx64.dll' ] && [ -f '$root/bpl/rtl70.bpl' ] && cmp -s '$root/Setup.exe' '$KV_WIN_OUT/Setup.exe'"
check "the runtime files in the system folder" bash -c "for f in rtl70 vcl70 tee67 vcljpg70; do [ -f '$c/windows/system32/'\$f.bpl ] || exit 1; done"
check "HKLM\\SOFTWARE\\KV37 Inst is the install base" test "$(reg 'HKLM\SOFTWARE\KV37' Inst)" = 'C:\Program Files\'
check "the uninstall entry" test "$(reg 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KV37' UninstallString)" = \
  '"C:\Program Files\Tarnell\KV-37m\Setup.exe"'
for l in "КВ-37м/КВ-37м связь.lnk" "КВ-37м/Data.lnk" "КВ-37м/Drivers.lnk" "КВ-37м/Uninstall/Uninstall.lnk"; do
  check "the menu link $l" test -s "$programs/$l"
done
check "the desktop link" test -s "$desktop/КВ-37м связь.lnk"
check "the program link points at KV-37m.exe" bash -c "iconv -f UTF-16LE -t UTF-8 '$programs/КВ-37м/КВ-37м связь.lnk' 2>/dev/null | grep -aqF 'Tarnell\KV-37m\KV-37m.exe' ||
  grep -aqF 'Tarnell\KV-37m\KV-37m.exe' '$programs/КВ-37м/КВ-37м связь.lnk'"
ls "$programs/КВ-37м" >"$shots/start-menu.txt" 2>&1
# A picture of the menu group as Wine's file manager shows it (for people; not checked).
"$WINE" explorer 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\КВ-37м' >/dev/null 2>&1 &
if ewid=$(timeout 20 xdotool search --sync --onlyvisible --name 'КВ-37м$' 2>/dev/null | head -n 1) && [ -n "$ewid" ]; then
  sleep 2
  xwd -root -silent | convert xwd:- "$shots/start-menu.png" 2>/dev/null
  xdotool windowclose "$ewid" 2>/dev/null
fi

# The user's files stay; the installed copy removes the rest.
echo "12:00:00;01,25" >"$root/Data/20261216.csv"
"$WINE" "$root/Setup.exe" >/dev/null 2>&1 &
rwid=$(window '^Удаление ПО')
check "the removal's window appears" test -n "$rwid"
if [ -n "$rwid" ]; then
  shot remove-1
  key "$rwid" Return
  for _ in $(seq 200); do [ -z "$(reg 'HKLM\SOFTWARE\KV37' Inst)" ] && break; sleep 0.2; done
  sleep 2
  shot remove-2-finish
  key "$rwid" Return
  for _ in $(seq 100); do xdotool search --name '^Удаление ПО' >/dev/null 2>&1 || break; sleep 0.1; done
fi
check "the product key is gone" test -z "$(reg 'HKLM\SOFTWARE\KV37' Inst)"
check "the uninstall entry is gone" test -z "$(reg 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KV37' DisplayName)"
check "the links are gone" bash -c "[ ! -e '$programs/КВ-37м' ] && [ ! -e '$desktop/КВ-37м связь.lnk' ]"
left=$(cd "$c/Program Files/Tarnell" 2>/dev/null && find . | sort | tr '\n' ' ')
check "only the user's files and the running installer's copy stay ($left)" test \
  "$left" = ". ./KV-37m ./KV-37m/Data ./KV-37m/Data/20261216.csv ./KV-37m/Output ./KV-37m/Setup.exe "
exit $fail
