#!/usr/bin/env bash
# fuzz.sh run [SECONDS] | replay: the fuzz targets of tests/fuzz, built with clang in build/fuzz.
#   run     fuzzes each target for SECONDS (default 30), KV_JOBS of them at once; new inputs go
#           to build/fuzz/corpus/<target>, an input that breaks a target to build/fuzz/crashes
#   replay  runs each target once over every seed in tests/fuzz/corpus/<target> (no new inputs)
# An input that breaks a target belongs in its seed folder once the fault is mended.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-run}
seconds=${2:-30}
case "$mode" in
run | replay) ;;
*)
  echo "usage: fuzz.sh run [SECONDS] | replay" >&2
  exit 2
  ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }

"$here/scripts/ensure-deps.sh" "$here/deps/debian-packages.txt" "$here/deps/fuzz-packages.txt"
dir="$here/build/fuzz"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Only the GUI-free cores and the targets are built (the target fuzz_all); -O1 keeps the
  # runs fast and the assertions on.
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 "${launcher[@]}" >/dev/null
fi
cmake --build "$dir" --target fuzz_all -- -j"${KV_JOBS:-$(nproc)}"

mapfile -t targets < <(grep -v '^$' "$dir/fuzz-targets.txt")
# A smaller quarantine than ASan's 256 MiB: long runs stay far below libFuzzer's RSS limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()

if [ "$mode" = replay ]; then
  for t in "${targets[@]}"; do
    seeds=("$here/tests/fuzz/corpus/$t"/*)
    if [ ! -e "${seeds[0]}" ]; then
      echo "fuzz_$t: no seeds in tests/fuzz/corpus/$t" >&2
      failed+=("$t")
      continue
    fi
    if "$dir/bin/fuzz_$t" "${seeds[@]}" >"$dir/replay-$t.log" 2>&1; then
      echo "fuzz_$t: ${#seeds[@]} seeds replayed"
    else
      cat "$dir/replay-$t.log" >&2
      failed+=("$t")
    fi
  done
else
  mkdir -p "$dir/logs" "$dir/crashes"
  fuzz_one() {
    local t=$1
    mkdir -p "$dir/corpus/$t"
    # The first folder takes the new inputs; the seeds in the tree are only read.
    "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "$here/tests/fuzz/corpus/$t" \
      >"$dir/logs/$t.log" 2>&1
  }
  declare -A pid_of=()
  running=0
  for t in "${targets[@]}"; do
    if [ "$running" -ge "${KV_JOBS:-$(nproc)}" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    fuzz_one "$t" &
    pid_of[$t]=$!
    running=$((running + 1))
  done
  for t in "${targets[@]}"; do
    if wait "${pid_of[$t]}"; then
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log" | tail -1)
      echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, no fault"
    else
      tail -40 "$dir/logs/$t.log" >&2
      echo "fuzz_$t: FAULT, input kept in build/fuzz/crashes/ (log: build/fuzz/logs/$t.log)" >&2
      failed+=("$t")
    fi
  done
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
