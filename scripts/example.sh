#!/usr/bin/env bash
# Builds rollcard and runs it on a copy of the sample ward in examples/, then shows the report it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make pkg-config libxlsxwriter-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DROLLCARD_BUILD_TESTS=OFF -DROLLCARD_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target rollcard >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.DAT examples/*.TXT "$work"
(cd "$work" && "$OLDPWD/build/release/rollcard" "$@")
echo
for report in ROLLCARD.CSV ROLLCRDF.TXT ROLLCRDP.TXT ROLLCARD.VCF; do
  if [ -f "$work/$report" ]; then
    echo "--- $report"
    tr -d '\r' < "$work/$report"
  fi
done
