# Where the Windows build finds Qt for MinGW. Sourced by the scripts in this folder and by ./test.
# A ready build in the shared toolchains folder beside the checkout is taken when it is there;
# otherwise the cache folder that packaging/windows/build-qt fills.
kv_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${KV_QT_WIN:-}" ]; then
  KV_QT_WIN=$HOME/.cache/kv37m/qt-6.8.0-mingw
  for shared in "$kv_repo/../shared/toolchains/qt-6.8.0-mingw"; do
    [ -f "$shared/READY" ] && KV_QT_WIN=$(cd "$shared" && pwd)
  done
fi
export KV_QT_WIN
kv_qt_ready() { [ -f "$KV_QT_WIN/READY" ] && [ -f "$KV_QT_WIN/mingw.cmake" ] && [ -x "$KV_QT_WIN/host/libexec/moc" ] &&
  [ -f "$KV_QT_WIN/mingw-static/lib/libQt6Widgets.a" ]; }
