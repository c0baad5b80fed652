#!/usr/bin/env bash
# Cross-builds rollcard.exe for Windows x64 with MinGW-w64, runs the unit tests under Wine, compares the
# Windows build with the Linux one on the sample ward and on a generated stake, and packs the zip for Windows
# users. The Linux build it compares with is the one in build/test, made when missing.
# Usage: scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/deps.sh cmake make g++-mingw-w64-x86-64-posix wine64 groff xvfb xdotool pkg-config libz-mingw-w64-dev \
  dpkg-dev libxlsxwriter-dev python3-openpyxl
build=$top/build/windows
linux=$top/build/test/rollcard
generate=$top/build/test/bench/rollcard-generate
# The Linux build to compare with, and the generator of synthetic stakes.
if [ ! -x "$linux" ] || [ ! -x "$generate" ]; then
  scripts/deps.sh g++ libgtest-dev
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/test -j "$(nproc)" --target rollcard rollcard-generate >/dev/null
fi

# The XLSX library, static for MinGW-w64: built from Debian's own source package of the version that Linux uses,
# against MinGW's zlib and with the library's bundled minizip, once; later runs take it from the build folder.
xlsxwriter=$build/libxlsxwriter
version_xlsx=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
if [ "$(cat "$xlsxwriter/version" 2>/dev/null)" != "$version_xlsx" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # apt fetches sources only from a deb-src entry: one for the archives the machine already uses, in a file of
  # its own, when there is none.
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    entries=$(mktemp)
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] && { sed 's/^Types: *deb$/Types: deb-src/' "$file"; echo; }
    done >"$entries"
    [ -s "$entries" ] && $sudo install -m 644 "$entries" /etc/apt/sources.list.d/rollcard-deb-src.sources
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$entries"
      $sudo install -m 644 "$entries" /etc/apt/sources.list.d/rollcard-deb-src.list
    fi
    rm -f "$entries"
    $sudo apt-get update -qq
  fi
  rm -rf "$build/libxlsxwriter-source" "$xlsxwriter" && mkdir -p "$build/libxlsxwriter-source"
  (cd "$build/libxlsxwriter-source" && apt-get source -qq "libxlsxwriter=$version_xlsx" >/dev/null 2>&1)
  source_dir=$(find "$build/libxlsxwriter-source" -mindepth 1 -maxdepth 1 -type d -name 'libxlsxwriter-*')
  [ -n "$source_dir" ] || { echo "windows: apt-get source libxlsxwriter=$version_xlsx fetched nothing" >&2; exit 1; }
  cmake -S "$source_dir" -B "$build/libxlsxwriter-build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$xlsxwriter" -DBUILD_SHARED_LIBS=OFF \
    -DUSE_SYSTEM_MINIZIP=OFF -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >/dev/null
  cmake --build "$build/libxlsxwriter-build" -j "$(nproc)" >/dev/null
  cmake --install "$build/libxlsxwriter-build" >/dev/null
  echo "$version_xlsx" >"$xlsxwriter/version"
fi
export PKG_CONFIG_LIBDIR=$xlsxwriter/lib/pkgconfig PKG_CONFIG_PATH=

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DROLLCARD_BUILD_BENCH=OFF -DROLLCARD_GTEST_SOURCE=/usr/src/googletest -DROLLCARD_WINDOWS_PREFIX="$xlsxwriter" \
  >/dev/null
cmake --build "$build" -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# Wine, headless and quiet, with a prefix of its own that a fresh clone makes anew.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "windows: Wine is not installed" >&2; exit 1; }
"$wine" wineboot -i >/dev/null 2>&1 || true
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
if ! usage=$("$wine" "$build/rollcard.exe" /? 2>/dev/null) || [[ $usage != *"ROLLCARD v$version"* ]]; then
  echo "windows: Wine cannot start rollcard.exe; the Windows build is untested. Wine said:" >&2
  "$wine" "$build/rollcard.exe" /? >&2 || true
  exit 1
fi

echo "== Windows unit tests under Wine"
passed=0
for test in rollcard_tests rollcard_oom_test; do
  (cd "$build/tests" && timeout 600 "$wine" "./$test.exe" --gtest_brief=1) | tee "$build/$test.log" | tail -n 3
  grep -q '^\[  PASSED  \]' "$build/$test.log" || { echo "windows: $test failed" >&2; exit 1; }
  n=$(tr -d '\r' < "$build/$test.log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\./\1/p')
  passed=$((passed + n))
done
echo "$passed" > "$build/passed"

echo "== Windows and Linux builds compared"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/ward" "$work/stake" "$work/no-callings" "$work/no-members"
cp examples/* "$work/ward"
"$generate" 10000 "$work/stake" 7
cp examples/* "$work/no-callings" && rm "$work/no-callings/ORGOUT.DAT"
cp examples/UNITNAME.TXT "$work/no-members"
compared=0
# Runs both builds on a copy of `input` with the options and compares the report, the console and the status.
compare() {
  local input=$1; shift
  local report=ROLLCARD.CSV
  for option in "$@"; do
    case $option in
      /f*|/F*) report=ROLLCRDF.TXT ;; /p*|/P*) report=ROLLCRDP.TXT ;; /c*|/C*) report=ROLLCARD.CSV ;;
      /v*|/V*) report=ROLLCARD.VCF ;; /d*|/D*) report=ROLLCRDD.HTM ;; /b*|/B*) report=ROLLCRDB.HTM ;;
      /o*|/O*) report=ROLLCRDO.HTM ;; /t*|/T*) report=ROLLCRDT.HTM ;; /m*|/M*) report=ROLLCRDM.HTM ;;
      /s*|/S*) report=ROLLCRDS.XLSX ;;
      /l*|/L*) report=ROLLCRDL.HTM ;;
    esac
  done
  local name="$(basename "$input") $*"
  rm -rf "$work/l" "$work/w" && cp -r "$input" "$work/l" && cp -r "$input" "$work/w"
  local ls=0 ws=0
  (cd "$work/l" && "$linux" "$@" >../l.out) || ls=$?
  (cd "$work/w" && "$wine" "$build/rollcard.exe" "$@" >../w.out) || ws=$?
  # The Windows console ends every line in CR LF, and nothing else is changed.
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(d.count(b"\n") != d.count(b"\r\n"))' \
    "$work/w.out" || { echo "windows: $name: a console line ends without CR LF" >&2; exit 1; }
  sed 's/\r$//' "$work/w.out" > "$work/w.lf"
  cmp -s "$work/l.out" "$work/w.lf" || { echo "windows: $name: console differs" >&2; diff <(od -c "$work/l.out") <(od -c "$work/w.lf") | head >&2; exit 1; }
  [ "$ls" = "$ws" ] || { echo "windows: $name: status $ls on Linux, $ws on Windows" >&2; exit 1; }
  if [ -e "$work/l/$report" ] || [ -e "$work/w/$report" ]; then
    cmp "$work/l/$report" "$work/w/$report" || { echo "windows: $name: $report differs" >&2; exit 1; }
  fi
  compared=$((compared + 1))
}
for input in "$work/ward" "$work/stake"; do
  compare "$input"
  compare "$input" /!
  compare "$input" /f
  compare "$input" /p
  compare "$input" /xc /xt
  compare "$input" /f /c /!
  compare "$input" /v
  compare "$input" /! /v
  compare "$input" /d
  compare "$input" /! /d
  compare "$input" /b
  compare "$input" /o
  compare "$input" /t
  compare "$input" /m
  compare "$input" /l
  # The spreadsheet last: the Windows build's workbook is read below.
  compare "$input" /s
  compare "$input" /! /s
done
# The same bytes mean the same cells; openpyxl reads the Windows build's workbook, to show it whole.
/usr/bin/python3 -c 'import openpyxl, sys; book = openpyxl.load_workbook(sys.argv[1], read_only=True)
print("workbook of the Windows build:", ", ".join(f"{s.title} {s.max_row} rows" for s in book.worksheets))' \
  "$work/w/ROLLCRDS.XLSX"
# The labels on A4 from place 5, with ROLLCARD.INI saved as UTF-16 and a line to ignore.
mkdir -p "$work/labels" && cp examples/* "$work/labels"
printf '\xff\xfel\0a\0b\0e\0l\0 \0s\0h\0e\0e\0t\0=\0L\x007\x001\x006\x000\0\r\0\n\0f\0i\0r\0s\0t\0 \0l\0a\0b\0e\0l\0=\x005\0\r\0\n\0x\0\r\0\n\0' \
  > "$work/labels/ROLLCARD.INI"
compare "$work/labels" /l
# The change report against an export kept by the Linux build, with a phone changed since.
mkdir -p "$work/month" && cp examples/* "$work/month"
(cd "$work/month" && "$linux" /m >/dev/null && sed -i 's/555-0133/555-0199/' MEMOUT.DAT)
compare "$work/month" /m
compare "$work/month" /! /xt /m
# A symbolic link in ROLLPREV's place is not followed on either system.
mkdir -p "$work/linked" "$work/link-target" && cp examples/* "$work/linked" && ln -s "$work/link-target" "$work/linked/ROLLPREV"
compare "$work/linked" /m
compare "$work/no-callings"
compare "$work/no-members"
compare "$work/ward" /zz
# /a: every report and the contents page the same, on the sample ward a month on and on the generated stake.
reports="ROLLCARD.CSV ROLLCRDF.TXT ROLLCRDP.TXT ROLLCARD.VCF ROLLCRDS.XLSX ROLLCRDD.HTM ROLLCRDB.HTM ROLLCRDO.HTM
ROLLCRDT.HTM ROLLCRDL.HTM ROLLCRDM.HTM ROLLCARD.HTM"
# same_reports NAME LINUX_FOLDER WINDOWS_FOLDER: every report of /a is in both, byte for byte.
same_reports() {
  for report in $reports; do
    [ -f "$2/$report" ] && cmp "$2/$report" "$3/$report" || { echo "windows: $1: $report differs" >&2; exit 1; }
  done
}
for input in "$work/month" "$work/stake"; do
  for options in "/a" "/! /a" "/xc /a"; do
    read -ra list <<<"$options"
    compare "$input" "${list[@]}"
    same_reports "$(basename "$input") $options" "$work/l" "$work/w"
  done
done
echo "$compared runs: the same reports, console and exit status"

echo "== a folder to work in, and no wait for Enter unless the window is the run's own"
# Wine hands non-ASCII arguments on whole only under a UTF-8 locale. Every run has a time limit: one that
# outlives it has waited for Enter where it must not, and fails the script.
bounded() {
  local status=0
  LC_ALL=C.UTF-8 timeout -k 5 120 "$@" || status=$?
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then echo "windows: it waited, or hung: $*" >&2; exit 1; fi
  return "$status"
}
winpath() { LC_ALL=C.UTF-8 winepath -w "$1"; }
exe=$(winpath "$build/rollcard.exe")
ward="$work/Ward José ü"
mkdir "$ward" "$work/elsewhere" && cp examples/* "$ward"
(cd "$ward" && bounded "$wine" "$exe" </dev/null >"$work/inside.out" && bounded "$wine" "$exe" /f </dev/null >"$work/inside-f.out")
mv "$ward/ROLLCARD.CSV" "$work/inside.csv" && mv "$ward/ROLLCRDF.TXT" "$work/inside-f.txt"
folders=0
# from ARG SHOWN [OPTION...]: runs in elsewhere/ with ARG among the options, then compares the console with
# "Working in [SHOWN]" and the run inside, and the report with that run's; /f picks the family report.
from() {
  local arg=$1 shown=$2; shift 2
  local inside=inside report=ROLLCARD.CSV saved=$work/inside.csv status=0
  if [[ " $* " == *" /f "* ]]; then inside=inside-f report=ROLLCRDF.TXT saved=$work/inside-f.txt; fi
  (cd "$work/elsewhere" && bounded "$wine" "$exe" "$@" "$arg" </dev/null >"$work/from.out") || status=$?
  [ "$status" = 0 ] || { echo "windows: [$arg]: status $status" >&2; exit 1; }
  cmp "$work/from.out" <(printf 'Working in [%s]\r\n' "$shown"; cat "$work/$inside.out") ||
    { echo "windows: [$arg]: console differs" >&2; cat "$work/from.out" >&2; exit 1; }
  cmp "$ward/$report" "$saved" || { echo "windows: [$arg]: $report differs from the run inside" >&2; exit 1; }
  rm "$ward/$report"
  [ -z "$(ls "$work/elsewhere")" ] || { echo "windows: [$arg]: wrote into the folder it started in" >&2; exit 1; }
  folders=$((folders + 1))
}
from '..\Ward José ü' '..\Ward José ü'
from "$(winpath "$ward")" "$(winpath "$ward")" /n
from "$(winpath "$ward")\\MEMOUT.DAT" "$(winpath "$ward")" /f
from '..\Ward José ü\memout.dat' '..\Ward José ü' /n /f  # any letter case
from '../Ward José ü/' '../Ward José ü/'
# A path past 260 characters (which winepath cuts there).
long=deep-$(printf 'd%.0s' {1..120})\\$(printf 'e%.0s' {1..120})
mkdir -p "$work/${long//\\//}" && mv "$ward" "$work/${long//\\//}/" && ward="$work/${long//\\//}/Ward José ü"
from "$(winpath "$work")\\$long\\Ward José ü" "$(winpath "$work")\\$long\\Ward José ü"
# "C:\folder\" typed in quotes reaches the program as C:\folder" (cmd's quoting): the quote is no part of it.
printf '@"%s" "%s\\"\r\n' "$exe" "$(winpath "$work/ward")" >"$work/quoted.bat"
(cd "$work/elsewhere" && bounded "$wine" cmd /c "$(winpath "$work/quoted.bat")" </dev/null >"$work/from.out")
[ "$(head -n 1 "$work/from.out")" = "Working in [$(winpath "$work/ward")]"$'\r' ] ||
  { echo "windows: a quoted folder with a backslash before the quote: $(head -n 1 "$work/from.out")" >&2; exit 1; }
rm -f "$work/ward/ROLLCARD.CSV"
# The same folder arguments on both builds: the same console, CR LF aside, and the same report.
cp -r "$work/ward" "$work/both" && mkdir "$work/both-from"
for side in l w; do
  status=0
  if [ $side = l ]; then
    (cd "$work/both-from" && "$linux" /p ../both/MEMOUT.DAT >"$work/both.$side") || status=$?
  else
    (cd "$work/both-from" && bounded "$wine" "$exe" /p ../both/MEMOUT.DAT </dev/null >"$work/both.$side") || status=$?
  fi
  [ "$status" = 0 ] && mv "$work/both/ROLLCRDP.TXT" "$work/both-report.$side"
done
cmp "$work/both.l" <(sed 's/\r$//' "$work/both.w") && cmp "$work/both-report.l" "$work/both-report.w" ||
  { echo "windows: a dropped MEMOUT.DAT differs from Linux" >&2; exit 1; }
# A second folder, and one that does not exist, are unknown; nothing is written.
for args in "../both ../ward" "../missing"; do
  read -ra list <<<"$args"
  (cd "$work/both-from" && bounded "$wine" "$exe" "${list[@]}" </dev/null >"$work/unknown.out")
  [[ $(head -n 1 "$work/unknown.out") == "Unknown parameter [${list[-1]}]"$'\r' ]] ||
    { echo "windows: $args: $(head -n 1 "$work/unknown.out")" >&2; exit 1; }
done
[ ! -e "$work/both/ROLLCARD.CSV" ] || { echo "windows: an unknown parameter wrote a report" >&2; exit 1; }
echo "$folders runs from elsewhere wrote the same reports as runs inside the folder, and as Linux"

# All reports.cmd beside rollcard.exe: with a folder (one of a non-ASCII name, and MEMOUT.DAT in one) as
# Explorer hands a dropped one on, and from its own folder as a double-click starts it. Each writes what
# Linux's /a writes there. ("call" keeps cmd from taking the quotes of the script's path for its own.)
mkdir "$work/tool" "$work/Łucja Ward" && cp "$build/rollcard.exe" "$top/src/platform/windows/All reports.cmd" "$work/tool/"
script=$(winpath "$work/tool/All reports.cmd")
rm -rf "$work/l" && cp -r "$work/month" "$work/l" && (cd "$work/l" && "$linux" /a >/dev/null)
scripted=0
for how in folder memout own; do
  target="$work/Łucja Ward"
  rm -rf "$target" && cp -r "$work/month" "$target"
  status=0
  case $how in
    folder) (cd "$work/elsewhere" && bounded "$wine" cmd /c call "$script" "$(winpath "$target")" </dev/null >"$work/how.out") || status=$? ;;
    memout) (cd "$work/elsewhere" && bounded "$wine" cmd /c call "$script" "$(winpath "$target")\MEMOUT.DAT" </dev/null >"$work/how.out") || status=$? ;;
    own) target=$work/own && rm -rf "$target" && cp -r "$work/month" "$target" && cp "$work/tool/"* "$target/" &&
      (cd "$target" && bounded "$wine" cmd /c call "All reports.cmd" </dev/null >"$work/how.out") || status=$? ;;
  esac
  [ "$status" = 0 ] || { echo "windows: All reports.cmd ($how): status $status" >&2; cat "$work/how.out" >&2; exit 1; }
  ! grep -q "Press Enter" "$work/how.out" || { echo "windows: All reports.cmd ($how) waited" >&2; exit 1; }
  same_reports "All reports.cmd ($how)" "$work/l" "$target"
  scripted=$((scripted + 1))
done
[ -z "$(ls "$work/elsewhere")" ] || { echo "windows: All reports.cmd wrote into the folder it started in" >&2; exit 1; }
echo "All reports.cmd: $scripted runs wrote every report as Linux's /a does"

# Never a wait: standard input from NUL, inside cmd /c, and on a terminal (where Wine's console has a hidden
# window, like a scheduled task's). The report shows that each run was whole.
for how in plain cmd pty pty-cmd; do
  rm -f "$work/ward/ROLLCARD.CSV"
  case $how in
    plain) (cd "$work/ward" && bounded "$wine" "$exe" </dev/null >"$work/how.out") ;;
    cmd) (cd "$work/ward" && bounded "$wine" cmd /c "$exe" </dev/null >"$work/how.out") ;;
    pty) (cd "$work/ward" && bounded script -qec "'$wine' '$exe'" /dev/null </dev/null >"$work/how.out") ;;
    pty-cmd) (cd "$work/ward" && bounded script -qec "'$wine' cmd /c '$exe'" /dev/null </dev/null >"$work/how.out") ;;
  esac
  [ -f "$work/ward/ROLLCARD.CSV" ] && ! grep -q "Press Enter" "$work/how.out" ||
    { echo "windows: $how: the run did not end as it should" >&2; cat "$work/how.out" >&2; exit 1; }
done

# On a console a non-ASCII folder name shows as its characters: Wine's console on a terminal hands them on in
# UTF-8, where the name's bytes written as they are would come out in its code page.
mkdir "$work/Łucja ü" && cp examples/* "$work/Łucja ü"
(cd "$work/elsewhere" && bounded script -qec "'$wine' '$exe' '..\\Łucja ü' /p" /dev/null </dev/null >"$work/how.out")
grep -qF 'Working in [..\Łucja ü]' "$work/how.out" ||
  { echo "windows: a non-ASCII folder name is garbled on the console" >&2; cat "$work/how.out" >&2; exit 1; }

# A window of its own, under a virtual display: the run waits for Enter after its report, and ends with its own
# status when Enter or Ctrl+C comes; with /n it does not wait.
wineserver -k 2>/dev/null || true  # Wine's desktop starts anew, with the display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")
# window KEY FOLDER STATUS: starts the program in a window of its own in FOLDER, waits until it waits, presses
# KEY in its window and checks that it ends with STATUS.
# With PROGRAM and NAME, it starts PROGRAM and finds its window by NAME.
window() {
  local key=$1 folder=$2 expected=$3 program=${4:-$exe} name=${5:-rollcard} status=0 pid
  rm -f "$work/ended"
  (cd "$folder" && DISPLAY=$display bounded "$wine" start /wait "$program" </dev/null >/dev/null 2>&1 || status=$?
   echo "$status" >"$work/ended") &
  pid=$!
  local id
  id=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name "$name" | head -n 1) ||
    { echo "windows: no window appeared" >&2; exit 1; }
  sleep 3
  [ ! -e "$work/ended" ] || { echo "windows: a window of its own did not wait" >&2; exit 1; }
  DISPLAY=$display timeout 30 xdotool windowfocus --sync "$id" key "$key" 2>/dev/null || true
  wait "$pid"
  [ "$(cat "$work/ended")" = "$expected" ] ||
    { echo "windows: after $key the status was $(cat "$work/ended"), not $expected" >&2; exit 1; }
}
rm -f "$work/ward/ROLLCARD.CSV"
window Return "$work/ward" 0
cmp "$work/ward/ROLLCARD.CSV" "$work/inside.csv" || { echo "windows: the report of the run that waited differs" >&2; exit 1; }
window ctrl+c "$work/elsewhere" 2  # no MEMOUT.DAT there
(cd "$work/ward" && DISPLAY=$display bounded "$wine" start /wait "$exe" /n </dev/null >/dev/null 2>&1)
# A Command Prompt's window: the prompt shares it, and it stays when the run ends.
(cd "$work/ward" && DISPLAY=$display bounded "$wine" start /wait cmd /c "$exe" </dev/null >/dev/null 2>&1)
# All reports.cmd opened as Explorer opens it (cmd.exe runs it after /c, in a window that closes with it): the
# run waits for Enter after the last report, as a double-clicked rollcard.exe does, and ends with its status.
rm -rf "$work/own" && cp -r "$work/month" "$work/own" && cp "$work/tool/"* "$work/own/"
window Return "$work/own" 0 "All reports.cmd" "All reports"
same_reports "All reports.cmd in a window" "$work/l" "$work/own"
kill "$xvfb" && wait "$xvfb" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
echo "no run waited but the one with a window of its own, which waited for Enter"

echo "== a failing console, Ctrl-C and leftovers, Windows against Linux"
# A closed standard output and a pipe whose reader has gone end a run with the same status on both systems,
# after the same report.
rm -rf "$work/l" "$work/w" && cp -r "$work/ward" "$work/l" && cp -r "$work/ward" "$work/w"
for console in closed gone; do
  ls=0 ws=0
  if [ $console = closed ]; then
    (cd "$work/l" && "$linux" >&-) || ls=$?
    (cd "$work/w" && "$wine" "$build/rollcard.exe" >&-) || ws=$?
  else
    # The reader leaves at once; both builds hold their console until the end of the run.
    (cd "$work/l" && { "$linux" | head -c 0; exit "${PIPESTATUS[0]}"; }) || ls=$?
    (cd "$work/w" && { "$wine" "$build/rollcard.exe" | head -c 0; exit "${PIPESTATUS[0]}"; }) || ws=$?
  fi
  [ "$ls" = "$ws" ] || { echo "windows: console $console: status $ls on Linux, $ws on Windows" >&2; exit 1; }
  cmp "$work/l/ROLLCARD.CSV" "$work/w/ROLLCARD.CSV" || { echo "windows: console $console: reports differ" >&2; exit 1; }
  echo "console $console: status $ws on both"
done
# Leftovers beside the report: only this user's plain files of exactly the temporary form, once an hour old,
# are removed; the same names stay on both systems.
rm -rf "$work/l" "$work/w" && cp -r "$work/ward" "$work/left"
for name in tmp-old123 tmp-new456 tmp-other1 backup old123; do echo "left over" > "$work/left/.ROLLCARD.CSV.$name"; done
mkdir "$work/left/.ROLLCARD.CSV.tmp-dir001"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$work/left/.ROLLCARD.CSV.tmp-other1"
for name in tmp-old123 tmp-other1 backup old123 tmp-dir001; do touch -d '2 hours ago' "$work/left/.ROLLCARD.CSV.$name"; done
cp -a "$work/left" "$work/l" && cp -a "$work/left" "$work/w"
(cd "$work/l" && "$linux" >/dev/null) && (cd "$work/w" && "$wine" "$build/rollcard.exe" >/dev/null)
left=$(cd "$work/w" && ls -A | grep '^\.' | paste -sd ' ')
[ "$(cd "$work/l" && ls -A | grep '^\.' | paste -sd ' ')" = "$left" ] ||
  { echo "windows: leftovers: Linux left $(cd "$work/l" && ls -A | grep '^\.' | paste -sd ' '), Windows $left" >&2; exit 1; }
[[ $left != *tmp-old123* && $left == *backup* && $left == *tmp-new456* ]] ||
  { echo "windows: leftovers: $left" >&2; exit 1; }
echo "leftovers: $left stay on both"
# Ctrl-C while the report is written (Wine turns a SIGINT into the console's Ctrl-C): the temporary file goes,
# the earlier report stays, and the status is Windows' own for Ctrl-C, STATUS_CONTROL_C_EXIT (0xC000013A, of
# which Wine's process keeps the low byte, 58). A run that was quicker than the signal is tried again.
mkdir -p "$work/ctrl-c" && "$generate" 300000 "$work/ctrl-c" 3
interrupted=no
for attempt in 1 2 3 4 5 6 7 8; do
  printf 'an earlier report\r\n' > "$work/ctrl-c/ROLLCARD.CSV"
  (cd "$work/ctrl-c" && exec "$wine" "$build/rollcard.exe" >/dev/null) &
  pid=$!
  seen=
  for _ in $(seq 5000); do
    seen=$(cd "$work/ctrl-c" && compgen -G '.ROLLCARD.CSV.tmp-??????' || true)
    [ -n "$seen" ] || ! kill -0 $pid 2>/dev/null && break
    sleep 0.002
  done
  [ -n "$seen" ] && kill -INT $pid
  status=0 && wait $pid || status=$?
  left=$(cd "$work/ctrl-c" && compgen -G '.ROLLCARD.CSV.*' || true)
  [ -z "$left" ] || { echo "windows: Ctrl-C: $left left behind (status $status)" >&2; exit 1; }
  if [ $status = 58 ]; then
    [ "$(cat "$work/ctrl-c/ROLLCARD.CSV")" = $'an earlier report\r' ] ||
      { echo "windows: Ctrl-C: the earlier report was not kept" >&2; exit 1; }
    interrupted=yes
    break
  fi
  [ $status = 0 ] || { echo "windows: Ctrl-C: status $status" >&2; exit 1; }
done
[ $interrupted = yes ] || { echo "windows: Ctrl-C never came while the report was written" >&2; exit 1; }
echo "Ctrl-C while writing (attempt $attempt, at $seen): status 58, nothing left, the earlier report kept"
# The same while /a writes several reports at once: every report's new file goes, and each report is last
# month's or the whole one that Linux's /a writes.
rm -f "$work/ctrl-c/ROLLCARD.CSV" && cp -r "$work/ctrl-c" "$work/ctrl-c-l" && (cd "$work/ctrl-c-l" && "$linux" /a >/dev/null)
interrupted=no
for attempt in 1 2 3 4 5 6 7 8; do
  rm -rf "$work/ctrl-c/ROLLPREV"
  for report in $reports; do printf 'an earlier report\r\n' > "$work/ctrl-c/$report"; done
  (cd "$work/ctrl-c" && exec "$wine" "$build/rollcard.exe" /a >/dev/null) &
  pid=$!
  seen=
  for _ in $(seq 5000); do
    seen=$(cd "$work/ctrl-c" && compgen -G '.ROLLC*.tmp-??????' | paste -sd ' ' || true)
    [[ $seen == *" "* ]] || ! kill -0 $pid 2>/dev/null && break
    sleep 0.002
  done
  [[ $seen == *" "* ]] && kill -INT $pid
  status=0 && wait $pid || status=$?
  # A file marked for deletion goes when its last handle closes, which Wine's server may do a moment after the
  # process it belonged to is gone: give it that moment.
  for _ in $(seq 100); do
    left=$(cd "$work/ctrl-c" && compgen -G '.ROLLC*' || true)
    [ -z "$left" ] && break
    sleep 0.02
  done
  [ -z "$left" ] || { echo "windows: Ctrl-C in /a: $left left behind (status $status)" >&2; exit 1; }
  for report in $reports; do
    [ "$(cat "$work/ctrl-c/$report")" = $'an earlier report\r' ] || cmp -s "$work/ctrl-c/$report" "$work/ctrl-c-l/$report" ||
      { echo "windows: Ctrl-C in /a: $report is neither last month's nor whole" >&2; exit 1; }
  done
  if [ $status = 58 ]; then
    interrupted=yes
    break
  fi
  [ $status = 0 ] || { echo "windows: Ctrl-C in /a: status $status" >&2; exit 1; }
done
[ $interrupted = yes ] || { echo "windows: Ctrl-C never came while /a wrote several reports" >&2; exit 1; }
echo "Ctrl-C in /a (attempt $attempt, at $seen): status 58, nothing left, every report last month's or whole"

echo "== 100,000-member contact list, Linux and Windows under Wine"
mkdir -p "$work/big" && "$generate" 100000 "$work/big" 1
for side in linux windows; do
  start=$(date +%s.%N)
  if [ $side = linux ]; then (cd "$work/big" && "$linux" >/dev/null); else (cd "$work/big" && "$wine" "$build/rollcard.exe" >/dev/null); fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v side=$side 'BEGIN { printf "%-8s %6.2f s\n", side, e - s }'
done

echo "== the zip for Windows users"
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$build/rollcard-$version-win64.zip
[ -f "$zip" ] || { echo "windows: $zip was not made" >&2; exit 1; }
rm -rf "$work/zip" && mkdir "$work/zip" && cmake -E chdir "$work/zip" cmake -E tar xf "$zip"
root=$work/zip/rollcard-$version-win64
for file in rollcard.exe "All reports.cmd" SHA256SUMS README.md rollcard.txt doc/columns.md doc/member-directory.png \
            doc/change-report.png examples/MEMOUT.DAT; do
  [ -f "$root/$file" ] || { echo "windows: the zip lacks $file" >&2; exit 1; }
done
(cd "$root" && sha256sum --quiet -c SHA256SUMS) || { echo "windows: SHA256SUMS does not match rollcard.exe" >&2; exit 1; }
(cd "$root/examples" && "$wine" ../rollcard.exe >/dev/null)
cmp "$root/examples/ROLLCARD.CSV" <(cd "$work/ward" && rm -f ROLLCARD.CSV && "$linux" >/dev/null && cat ROLLCARD.CSV)
echo "$(basename "$zip"): $(du -k "$zip" | cut -f1) kB, runs the sample ward as Linux does"
echo "SHA-256 $(sha256sum "$zip" | cut -d' ' -f1)  $(basename "$zip")"
