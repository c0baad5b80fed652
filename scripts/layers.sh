#!/usr/bin/env bash
# Checks the layering of src/: only src/platform includes system headers or tests platform macros, and each
# folder includes only the folders below it (driver: all; input and report: model and platform; model: none
# of ours but model; platform: none of ours but platform).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if git grep -nE '#include <(unistd|fcntl|io|share|windows|grp|pwd|signal|dirent)\.h>|#include <sys/|#if.*(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW)' \
    -- 'src/*' ':!src/platform/*'; then
  echo "layers: system headers and platform tests belong in src/platform" >&2
  status=1
fi
declare -A allowed=([driver]='driver|input|model|platform|report' [input]='input|model|platform'
                    [report]='report|model|platform' [model]='model' [platform]='platform')
for folder in "${!allowed[@]}"; do
  if git grep -nE '#include "[a-z_]+/' -- "src/$folder/*" | grep -vE "#include \"(${allowed[$folder]})/"; then
    echo "layers: src/$folder may include only ${allowed[$folder]//|/, }" >&2
    status=1
  fi
done
exit $status
