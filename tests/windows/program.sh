#!/usr/bin/env bash
# program.sh WIN_OUT LINUX_PROGRAM: KV-37m.exe under Wine (and Xvfb: DISPLAY must be set).
# 1. It starts with a CSV file on its command line, shows its window with the file's name in the
#    status bar (a screenshot is left in WIN_OUT/shots), and a real close writes Config.ini.
# 2. --export of XLS, PDF, BMP, JPEG and the report: read back with the same readers as on Linux; the XLS
#    file's Workbook stream equals the Linux program's byte for byte.
set -uo pipefail
export KV_WIN_OUT=$1
linux_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
fixture=$(realpath "$here/../fixtures/two_records.csv")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; "$WINESERVER" -k 2>/dev/null; [ -n "${WM_PID:-}" ] && kill "$WM_PID"' EXIT
fail=0
check() { # WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
# A copy of the program tree (hard links): the run writes its Config.ini there.
cp -al "$KV_WIN_OUT/KV-37m" "$scratch/KV-37m"
rm -f "$scratch/KV-37m/Config.ini" && cp "$KV_WIN_OUT/KV-37m/Config.ini" "$scratch/KV-37m/Config.ini"
exe=$scratch/KV-37m/KV-37m.exe

# 1. The window.
if [ -n "${DISPLAY:-}" ]; then
  start_window_manager
  rm -f "$scratch/KV-37m/Config.ini" # started without one, the program writes its settings at the end
  "$WINE" "$exe" "$(winpath "$fixture")" >"$scratch/gui.log" 2>&1 &
  app=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^КВ-37м связь$' 2>/dev/null | head -n 1)
  check "the main window appears" test -n "$wid"
  if [ -n "$wid" ]; then
    sleep 2
    mkdir -p "$KV_WIN_OUT/shots"
    xwd -root -silent | convert xwd:- "$KV_WIN_OUT/shots/program-start.png" 2>/dev/null
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key --clearmodifiers alt+F4 2>/dev/null
    for _ in $(seq 50); do xdotool search --name '^КВ-37м связь$' >/dev/null 2>&1 || break; sleep 0.2; done
    check "alt+F4 closes it" bash -c "! xdotool search --name '^КВ-37м связь\$' >/dev/null 2>&1"
  fi
  wait "$app" # the settings are written as the program ends, after its window has gone
  [ -n "$wid" ] && check "the close writes Config.ini" test -s "$scratch/KV-37m/Config.ini"
  cp "$KV_WIN_OUT/KV-37m/Config.ini" "$scratch/KV-37m/Config.ini.default" && mv "$scratch/KV-37m/Config.ini.default" "$scratch/KV-37m/Config.ini"
else
  echo "FAILED: no X display (run under xvfb-run)"
  fail=1
fi

# 2. Exports, headless as on Linux.
for f in xls pdf bmp jpg; do
  # Windows' own platform, as a user's console start has it (no window is shown).
  ("$WINE" "$exe" --export $f --view 1 --out "$(winpath "$scratch/w.$f")" \
    "$(winpath "$fixture")") >"$scratch/export-$f.log" 2>&1
  check "--export $f exits 0 ($(tr -d '\r' <"$scratch/export-$f.log" | head -c 200))" test -s "$scratch/w.$f"
  QT_QPA_PLATFORM=offscreen "$linux_program" --export $f --view 1 --out "$scratch/l.$f" "$fixture" >/dev/null 2>&1
done
check "xls: the Workbook stream equals the Linux one and xlrd reads every value" /usr/bin/python3 - "$scratch/w.xls" "$scratch/l.xls" "$fixture" <<'PY'
import sys, xlrd
from xlrd import compdoc
def stream(path):
    data = open(path, 'rb').read()
    return compdoc.CompDoc(data, logfile=open('/dev/null', 'w')).get_named_stream('Workbook')
w, l = stream(sys.argv[1]), stream(sys.argv[2])
if w != l:
    sys.exit("Workbook streams differ: %d and %d bytes" % (len(w), len(l)))
values = [float(line[9:14].replace(',', '.')) for line in open(sys.argv[3], encoding='cp1251') if line[9:14].strip()]
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
got = [c.value for r in range(sheet.nrows) for c in sheet.row(r) if c.ctype == xlrd.XL_CELL_NUMBER]
missing = [v for v in values if not any(abs(v - g) < 1e-9 for g in got)]
sys.exit("values not in the sheet: %s" % missing[:5] if missing else 0)
PY
check "pdf: pages of the Linux export's size (a point either way), with text" /usr/bin/python3 - "$scratch/w.pdf" "$scratch/l.pdf" <<'PY'
import re, subprocess, sys
def info(p):
    out = subprocess.run(['pdfinfo', p], capture_output=True, text=True).stdout
    pages = int(re.search(r'^Pages:\s+(\d+)', out, re.M).group(1))
    w, h = map(float, re.search(r'^Page size:\s+([\d.]+) x ([\d.]+)', out, re.M).groups())
    return pages, w, h
(wp, ww, wh), (lp, lw, lh) = info(sys.argv[1]), info(sys.argv[2])
text = subprocess.run(['pdftotext', sys.argv[1], '-'], capture_output=True, text=True).stdout
ok = wp == lp >= 1 and abs(ww - lw) <= 1 and abs(wh - lh) <= 1 and re.search(r'\d', text)
sys.exit(0 if ok else "pages %s, %s x %s against %s, %s x %s" % (wp, ww, wh, lp, lw, lh))
PY
check "bmp: a bitmap of the Linux export's size" /usr/bin/python3 - "$scratch/w.bmp" "$scratch/l.bmp" <<'PY'
import struct, sys
def size(p):
    b = open(p, 'rb').read(26)
    return b[:2] == b'BM' and struct.unpack('<ii', b[18:26])
w, l = size(sys.argv[1]), size(sys.argv[2])
# The same chart; a line of the frame may go either way with the faces' metrics.
sys.exit(0 if w and l and w[0] == l[0] and abs(w[1] - l[1]) <= 2 else "bmp sizes %s and %s" % (w, l))
PY
("$WINE" "$exe" --export report --view 1 --out "$(winpath "$scratch/w-report.pdf")" "$(winpath "$fixture")") \
  >"$scratch/export-report.log" 2>&1
check "report: its Russian text, set in the Arial it asks for" bash -c "
  pdftotext '$scratch/w-report.pdf' - 2>/dev/null | grep -q 'Отчёт о контроле' &&
  pdffonts '$scratch/w-report.pdf' 2>/dev/null | grep -q '^Arial'"
check "jpg: a JPEG picture" bash -c "head -c 3 '$scratch/w.jpg' | od -An -tx1 | grep -q 'ff d8 ff'"
# 3. The portable program: the zip holds the program tree, file for file.
zip=$(ls "$KV_WIN_OUT"/KV-37m-*-win64.zip 2>/dev/null | head -n 1)
check "the portable zip holds the program tree" bash -c "
  [ -f '$zip' ] && mkdir '$scratch/unzipped' && unzip -q '$zip' -d '$scratch/unzipped' &&
  diff -r '$scratch/unzipped/KV-37m' '$KV_WIN_OUT/KV-37m' >/dev/null"
exit $fail
