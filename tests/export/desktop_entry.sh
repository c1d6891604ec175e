#!/usr/bin/env bash
# desktop_entry.sh INSTALLER: the desktop entry installs into XDG_DATA_HOME, validates, names
# the program (quoted even in an awkward folder), its icon and the CSV type.
set -euo pipefail
installer=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bin="$tmp/my \$dir \"q\""
mkdir -p "$bin"
XDG_DATA_HOME="$tmp/data" "$installer" "$bin"
entry="$tmp/data/applications/kv37m.desktop"
desktop-file-validate "$entry"
grep -qx 'Exec="'"$tmp"'/my \\\\$dir \\\\"q\\\\"/KV-37m" %f' "$entry" || { echo "bad Exec: $(grep Exec "$entry")"; exit 1; }
grep -qx 'MimeType=text/csv;' "$entry"
grep -qx 'Icon=kv37m' "$entry"
test -s "$tmp/data/icons/hicolor/128x128/apps/kv37m.png"
if command -v update-desktop-database >/dev/null; then
  grep -q '^text/csv=.*kv37m.desktop' "$tmp/data/applications/mimeinfo.cache"
fi
echo ok
