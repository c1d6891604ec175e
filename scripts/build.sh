#!/usr/bin/env bash
# build.sh BUILD_DIR BUILD_TYPE [extra cmake args...]: configures once, then builds with Ninja.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; type=$2; shift 2
launcher=()
# Paths relative to the tree, so that several checkouts share one compile cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
fi
# KV_JOBS caps the compile jobs (several checkouts building at once on one machine).
cmake --build "$dir" -- -j"${KV_JOBS:-$(nproc)}"
