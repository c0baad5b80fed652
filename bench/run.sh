#!/usr/bin/env bash
# Times rollcard on synthetic stakes of 10,000, 100,000 and 1,000,000 members, each report in turn, pinned to
# one core, and prints per run: wall time, members per second, input MB/s, peak resident memory and its ratio
# to the input size, and the ratio of the run's time to reading the same input files with cat.
# Usage: bench/run.sh [SIZE...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make time util-linux
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DROLLCARD_BUILD_TESTS=OFF -DROLLCARD_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target rollcard rollcard-generate >/dev/null
program=$PWD/build/bench/rollcard
generate=$PWD/build/bench/bench/rollcard-generate
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin="taskset -c 0"

printf '%9s %-7s %8s %12s %8s %9s %10s %8s\n' members report "wall s" "members/s" "MB/s" "peak MB" "peak/input" "vs cat"
for size in "${sizes[@]}"; do
  dir=$work/$size
  mkdir -p "$dir"
  "$generate" "$size" "$dir" 1
  bytes=$(cat "$dir"/*.DAT "$dir"/*.TXT | wc -c)
  # The floor: reading the same files, best of three.
  floor=999999
  for _ in 1 2 3; do
    t=$( { /usr/bin/time -f '%e' $pin cat "$dir"/MEMOUT.DAT "$dir"/UNITNAME.TXT "$dir"/ORGOUT.DAT \
           "$dir"/HTVTOUT.DAT >/dev/null; } 2>&1 )
    floor=$(awk -v a="$t" -v b="$floor" 'BEGIN { print (a < b) ? a : b }')
  done
  for report in contact family phone; do
    case $report in contact) option=() ;; family) option=(/f) ;; phone) option=(/p) ;; esac
    best=999999 peak=0
    for _ in 1 2 3; do
      read -r t kb < <(cd "$dir" && { /usr/bin/time -f '%e %M' $pin "$program" "${option[@]}" >/dev/null; } 2>&1)
      best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
      peak=$kb
    done
    awk -v n="$size" -v r="$report" -v t="$best" -v kb="$peak" -v bytes="$bytes" -v floor="$floor" 'BEGIN {
      t1 = (t > 0) ? t : 0.005; f1 = (floor > 0) ? floor : 0.005
      printf "%9d %-7s %8.2f %12.0f %8.1f %9.1f %10.2f %8.1f\n", n, r, t, n / t1, bytes / 1e6 / t1,
             kb / 1024, kb * 1024 / bytes, t1 / f1 }'
  done
done
echo "($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); one core used; best of three)"
