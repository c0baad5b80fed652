#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on) and runs each for
# SECONDS (default 60), starting from the seeds in fuzz/corpus and keeping what it finds in build/fuzz/corpus.
# Prints the executions of each target; any finding stops the script with a non-zero status.
# Usage: scripts/fuzz.sh [SECONDS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD  # absolute paths: the fuzzers work in a scratch folder of their own
seconds=${1:-60}
workers=${2:-1}
scripts/deps.sh cmake make clang libclang-rt-dev
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROLLCARD_BUILD_TESTS=OFF -DROLLCARD_BUILD_BENCH=OFF -DROLLCARD_BUILD_FUZZERS=ON \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build/fuzz -j "$(nproc)" >/dev/null
total=0
for name in membership unit_names callings teachers run; do
  corpus=$top/build/fuzz/corpus/$name
  mkdir -p "$corpus" "$top/build/fuzz/findings"
  log=$top/build/fuzz/$name.log
  fork=()
  [ "$workers" -gt 1 ] && fork=(-fork="$workers")
  if ! ASAN_OPTIONS=detect_leaks=1 "$top/build/fuzz/fuzz/${name}_fuzzer" -max_total_time="$seconds" \
      -max_len=20000 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$top/build/fuzz/findings/" "${fork[@]}" "$corpus" "$top/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzzer $name found a problem; see $log and build/fuzz/findings/" >&2
    exit 1
  fi
  # One process reports its total at the end; forked workers report a running total on each status line.
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+' | tail -n 1)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tr -d '#' | tail -n 1)
  runs=${runs:-0}
  total=$((total + runs))
  echo "fuzzer $name: $runs executions in ${seconds}s, no finding"
done
echo "fuzzers: $total executions in all, no finding"
