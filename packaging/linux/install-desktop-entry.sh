#!/usr/bin/env bash
# install-desktop-entry.sh BIN_DIR: makes KV-37m known to the desktop of the current user,
# with its icon and as a program for CSV files (text/csv), so that a file manager offers to
# open CSV files with it. Honours XDG_DATA_HOME; touches nothing outside it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(cd "$1" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
apps="$data/applications"
icons="$data/icons/hicolor/128x128/apps"
mkdir -p "$apps" "$icons"
install -m 644 "$here/kv37m.png" "$icons/kv37m.png"
# Exec quotes the program's path (a checkout may sit in a folder with spaces); inside the
# quotes \ " ` $ take a backslash, and the file's own escaping doubles every backslash.
exe="$bin/KV-37m"
exe=${exe//\\/\\\\}
exe=${exe//\"/\\\"}
exe=${exe//\`/\\\`}
exe=${exe//\$/\\\$}
exe=${exe//\\/\\\\}
entry=$(<"$here/kv37m.desktop.in")
quoted="\"$exe\""
printf '%s\n' "${entry//@EXEC@/"$quoted"}" >"$apps/kv37m.desktop.tmp"
mv "$apps/kv37m.desktop.tmp" "$apps/kv37m.desktop"
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$apps" || true
fi
