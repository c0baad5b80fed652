#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on) and runs each for
# SECONDS (default 60) with WORKERS processes (default 1), starting from the seeds in fuzz/corpus and keeping
# what it finds in build/fuzz/corpus. Prints the executions of each target and of all; a finding, or any error
# of the script's own, stops it with the target's name, its log and a non-zero status.
# ROLLCARD_FUZZ_TARGETS may name some of the targets, to run only those.
# Usage: [ROLLCARD_FUZZ_TARGETS="vcard run"] scripts/fuzz.sh [SECONDS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD  # absolute paths: the fuzzers work in a scratch folder of their own
seconds=${1:-60}
workers=${2:-1}
read -r -a targets <<<"${ROLLCARD_FUZZ_TARGETS:-membership unit_names callings teachers run text_reader vcard changes}"
fail() {  # fail TARGET MESSAGE: says what went wrong, with the end of the target's log
  echo "fuzz: $1: $2" >&2
  [ -f "$top/build/fuzz/$1.log" ] && tail -n 40 "$top/build/fuzz/$1.log" >&2
  exit 1
}
scripts/deps.sh cmake make clang libclang-rt-dev pkg-config libxlsxwriter-dev
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROLLCARD_BUILD_TESTS=OFF -DROLLCARD_BUILD_BENCH=OFF -DROLLCARD_BUILD_FUZZERS=ON \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null || fail build "cmake could not configure the fuzzers"
cmake --build build/fuzz -j "$(nproc)" >/dev/null || fail build "the fuzzers do not build"
total=0
for name in "${targets[@]}"; do
  corpus=$top/build/fuzz/corpus/$name
  mkdir -p "$corpus" "$top/build/fuzz/findings" "$top/fuzz/corpus/$name"
  log=$top/build/fuzz/$name.log
  mode=()
  # Fork mode runs the workers and stops all of them at the first finding.
  [ "$workers" -gt 1 ] && mode=(-fork="$workers" -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0)
  if ! ASAN_OPTIONS=detect_leaks=1 "$top/build/fuzz/fuzz/${name}_fuzzer" -max_total_time="$seconds" \
      -max_len=20000 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$top/build/fuzz/findings/$name-" "${mode[@]}" "$corpus" "$top/fuzz/corpus/$name" \
      >"$log" 2>&1; then
    fail "$name" "a finding, or the fuzzer failed; see $log and build/fuzz/findings/"
  fi
  # One process reports its total at the end; fork mode reports a running total on each status line.
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -n 1 || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tr -d '#' | sort -n | tail -n 1 || true)
  [ -n "$runs" ] && [ "$runs" -gt 0 ] || fail "$name" "the log tells no executions"
  total=$((total + runs))
  echo "fuzzer $name: $runs executions in ${seconds}s with $workers worker(s), no finding"
done
echo "fuzzers: $total executions in all, no finding"
