#!/usr/bin/env bash
# suites.sh WIN_OUT: the GUI-free suites of the Windows build (build/windows/tests) under Wine,
# with the program tree's Qt libraries.
set -uo pipefail
export KV_WIN_OUT=$1
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
tree=$KV_WIN_OUT/KV-37m
export WINEPATH=$(winpath "$tree") QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$(winpath "$tree")
rc=0
for suite in test_data test_charts_core test_setup_core test_report_core; do
  exe=$(find "$KV_WIN_OUT/tests/bin" -name "$suite.exe" | head -n 1)
  if [ -z "$exe" ]; then
    echo "FAILED: $suite.exe was not built (packaging/windows/build --tests)"
    rc=1
    continue
  fi
  (cd "$KV_WIN_OUT/tests" && unset DISPLAY && "$WINE" "$exe") >"$KV_WIN_OUT/$suite.log" 2>&1
  code=$?
  echo "$suite: $(grep -E '^\[  PASSED  \]|FAILED TEST' "$KV_WIN_OUT/$suite.log" | tr '\n' ' ') (exit $code)"
  [ $code -eq 0 ] || { grep -B3 -A10 'Failure' "$KV_WIN_OUT/$suite.log" | head -n 60; rc=1; }
done
"$WINESERVER" -k 2>/dev/null
exit $rc
