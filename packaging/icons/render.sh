#!/usr/bin/env bash
# Renders the program's icon (kv37m.svg) into the PNG sizes of the hicolor theme.
# Needs rsvg-convert (Debian: librsvg2-bin); the PNGs are kept in the tree, so builds do not.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for s in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/hicolor/${s}x${s}/apps"
  rsvg-convert -w "$s" -h "$s" "$here/kv37m.svg" -o "$here/hicolor/${s}x${s}/apps/kv37m.png"
done
cp "$here/hicolor/128x128/apps/kv37m.png" "$here/../linux/kv37m.png"
