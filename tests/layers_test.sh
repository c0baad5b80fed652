#!/usr/bin/env bash
# Each rule of scripts/layers.sh fails on a line planted where it does not belong, and the tree as it is passes.
# Every case runs on a copy of src/ in a scratch repository, so that the real tree is never touched.
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# plant FILE LINE EXPECTED: adds LINE to FILE in a fresh copy and checks that layers.sh fails saying EXPECTED.
plant() {
  local file=$1 line=$2 expected=$3 copy
  copy=$(mktemp -d -p "$work")
  mkdir -p "$copy/scripts"
  cp -r "$source_dir/src" "$copy/src"
  cp "$source_dir/scripts/layers.sh" "$copy/scripts/"
  mkdir -p "$(dirname "$copy/$file")"
  printf '%s\n' "$line" >> "$copy/$file"
  git -C "$copy" init -q
  git -C "$copy" add -A
  local output status=0
  output=$(bash "$copy/scripts/layers.sh" 2>&1) || status=$?
  if [ "$status" -eq 0 ] || [[ $output != *"$expected"* ]]; then
    echo "FAIL: '$line' in $file: status $status, said: $output"
    failures=$((failures + 1))
  else
    echo "ok: '$line' in $file"
  fi
}

clean=$(mktemp -d -p "$work")
mkdir -p "$clean/scripts" && cp -r "$source_dir/src" "$clean/src" && cp "$source_dir/scripts/layers.sh" "$clean/scripts/"
git -C "$clean" init -q && git -C "$clean" add -A
bash "$clean/scripts/layers.sh" || { echo "FAIL: the tree as it is breaks a rule"; failures=$((failures + 1)); }

plant src/model/stake.cpp '#include <unistd.h>' "system headers belong in src/platform"
plant src/report/month.cpp '#include <immintrin.h>' "intrinsics and architecture headers"
plant src/input/fields.cpp '  const __m128i lanes = _mm_set1_epi8(32);' "intrinsics and architecture headers"
plant src/model/surname.cpp '  if (__builtin_expect(a == b, 1)) return 0;' "compiler builtins belong in src/platform"
plant src/driver/run.cpp '#ifdef _WIN32' "platform and compiler tests belong in src/platform"
plant src/report/note.h '#if defined(__x86_64__)' "platform and compiler tests belong in src/platform"
plant src/platform/console.cpp '#include <windows.h>' "a portable platform file includes no header of one system"
plant src/platform/files.cpp '#include "platform/posix/descriptor.h"' "a portable platform file includes no header"
plant src/platform/windows/clock.cpp '#include "platform/posix/descriptor.h"' "posix/ and windows/ do not include each other"
plant src/report/month.cpp '#include "../model/stake.h"' "never a relative path"
plant src/model/stake.cpp '#include "report/month.h"' "src/model may include only model, platform"
plant src/input/fields.cpp '#include "report/month.h"' "src/input may include only input, model, platform"
plant src/report/contact_list.cpp '#include <xlsxwriter.h>' "the XLSX library is included only by"
plant src/report/member_spreadsheet.h '#include "xlsxwriter/worksheet.h"' "the XLSX library is included only by"

[ "$failures" -eq 0 ] || { echo "$failures rule(s) did not hold"; exit 1; }
echo "layers test passed"
