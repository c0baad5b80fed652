#!/usr/bin/env bash
# Installs what is missing, then checks everything: formatting, layering and lint, the tests of the normal build
# (with the install and package test), the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report fails the run), the Windows build under Wine against the Linux one, and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make libgtest-dev clang libclang-rt-dev clang-format clang-tidy \
  groff man-db dpkg-dev file python3-vobject libez-vcard-java libvinnie-java default-jdk-headless \
  chromium firefox-esr poppler-utils fonts-liberation2 pkg-config libxlsxwriter-dev python3-openpyxl libreoffice-calc-nogui
# ical.js, one of the parsers that read the address book in the tests: the version its lock file pins, into
# build/npm (nothing global), again only when the lock file changes.
command -v npm >/dev/null || scripts/deps.sh nodejs npm
if ! cmp -s tests/vcard_readers/package-lock.json build/npm/package-lock.json; then
  mkdir -p build/npm
  cp tests/vcard_readers/package.json tests/vcard_readers/package-lock.json build/npm/
  # A failed install leaves no lock file behind, so that the next run tries again.
  (cd build/npm && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) || {
    rm -f build/npm/package-lock.json
    exit 1
  }
fi
# puppeteer-core, which prints pages in the system's Chromium and Firefox for the tests, into build/npm-print the
# same way; it never downloads a browser of its own.
if ! cmp -s tests/print_driver/package-lock.json build/npm-print/package-lock.json; then
  mkdir -p build/npm-print
  cp tests/print_driver/package.json tests/print_driver/package-lock.json build/npm-print/
  (cd build/npm-print && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) || {
    rm -f build/npm-print/package-lock.json
    exit 1
  }
fi
jobs=$(nproc)

echo "== format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== layers"
scripts/layers.sh

echo "== tests"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" | tee build/test/ctest.log
# The tests that need the generator, the vCard parsers or the browser must have run, not been left out.
for needed in VcardClient VcardIcalJs VcardEzVcard PrintedPages SpreadsheetReaders MailingLabelsPrint LayersRules InstallAndPackage; do
  grep -qE "Test +#[0-9]+: $needed \.+ +Passed" build/test/ctest.log || { echo "test.sh: $needed did not run" >&2; exit 1; }
done

echo "== lint"
# The Windows files need MinGW's headers, which clang-tidy here cannot use; the cross build checks them.
git ls-files 'src/*.cpp' ':!src/platform/windows/*' | xargs -P "$jobs" -n 2 clang-tidy -p build/test --quiet

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DROLLCARD_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -E InstallAndPackage | tee build/sanitize/ctest.log

echo "== Windows"
scripts/windows.sh

echo "== fuzzers, a few seconds each"
scripts/fuzz.sh 4 2

# Every step above stops the script on a failure, so reaching here means that all of them passed.
passed=$(cat build/test/ctest.log build/sanitize/ctest.log | sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' |
  awk '{ total += $1 } END { print total + 0 }')
passed=$((passed + $(cat build/windows/passed)))
echo "tests: $passed passed, 0 failed"
