#!/usr/bin/env bash
# Checks the layering of src/. Only src/platform talks to the system: it alone includes system headers,
# architecture headers and intrinsics, calls compiler builtins and tests platform or compiler macros, and of
# it only posix/ and windows/ include the headers of their own system. Each folder includes only the folders
# below it (driver: all; input and report: model and platform; model: model and platform; platform: platform),
# always from src/ and never through "../". The XLSX library's header is the member spreadsheet's alone.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
fail() {  # fail MESSAGE: after git grep printed the lines that break the rule
  echo "layers: $1" >&2
  status=1
}

system_headers='#include <(unistd|fcntl|io|share|windows|winbase|grp|pwd|signal|dirent|dlfcn|pthread|direct|conio)\.h>|#include <sys/'
if git grep -nE "$system_headers" -- 'src/*' ':!src/platform/*'; then
  fail "system headers belong in src/platform"
fi
if git grep -nE '#include <[a-z0-9_]*intrin\.h>|#include <arm_[a-z0-9_]+\.h>|#include <cpuid\.h>|\b_mm[0-9]*_[a-z0-9_]+\(|__m(64|128|256|512)' \
    -- 'src/*' ':!src/platform/*'; then
  fail "intrinsics and architecture headers belong in src/platform"
fi
if git grep -nE '\b__builtin_[a-z_]+|\b__sync_[a-z_]+\(|\b__atomic_[a-z_]+\(|\basm\b|__asm__' -- 'src/*' ':!src/platform/*'; then
  fail "compiler builtins belong in src/platform"
fi
if git grep -nE '#\s*(if|elif|ifdef|ifndef).*\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW(32|64)__|_MSC_VER|__GNUC__|__clang__|__x86_64__|__i386__|__aarch64__|__arm__)\b' \
    -- 'src/*' ':!src/platform/*'; then
  fail "platform and compiler tests belong in src/platform"
fi
if git grep -nE "$system_headers"'|#include "platform/(posix|windows)/' -- 'src/platform/*' ':!src/platform/posix/*' \
    ':!src/platform/windows/*'; then
  fail "a portable platform file includes no header of one system: that belongs in posix/ or windows/"
fi
if git grep -nE '#include "platform/windows/' -- 'src/platform/posix/*' ||
   git grep -nE '#include "platform/posix/' -- 'src/platform/windows/*'; then
  fail "posix/ and windows/ do not include each other"
fi
if git grep -nE '#include "\.\./|#include "\./' -- 'src/*'; then
  fail "includes name their folder under src/, never a relative path"
fi
if git grep -nE '#include [<"]xlsxwriter(\.h|/)' -- 'src/*' ':!src/report/member_spreadsheet.cpp'; then
  fail "the XLSX library is included only by src/report/member_spreadsheet.cpp"
fi
declare -A allowed=([driver]='driver|input|model|platform|report' [input]='input|model|platform'
                    [report]='report|model|platform' [model]='model|platform' [platform]='platform')
for folder in "${!allowed[@]}"; do
  if git grep -nE '#include "[a-z_]+/' -- "src/$folder/*" | grep -vE "#include \"(${allowed[$folder]})/"; then
    fail "src/$folder may include only ${allowed[$folder]//|/, }"
  fi
done
exit $status
