#!/usr/bin/env bash
# Times rollcard on synthetic stakes (10,000, 100,000 and 1,000,000 members by default), each report in turn,
# pinned to one core and again on all of the machine's cores (the "threads" column: the cores the run may use;
# it uses one for files below 4 MB), with the input in the page cache, best of five (this machine is a shared virtual one,
# and its timings vary by a tenth and more from run to run). For each run: wall time, its ratio to
# reading the same input files with cat in the same run, peak resident memory and its ratio to the input's
# size. Then the growth from the middle to the largest stake, the crowded worst case at the largest size, and
# a 10,000-member stake on a pseudo-terminal against the same run into a file, and the change report at the
# largest size against the same stake with 1% of its households changed. With ROLLCARD_BENCH_BEFORE
# naming another build of rollcard, each row also times that one on the same stake, for a before and after.
# ROLLCARD_BENCH_CORES=1 leaves out the runs on all cores.
# Usage: [ROLLCARD_BENCH_BEFORE=PROGRAM] [ROLLCARD_BENCH_CORES=1] bench/run.sh [SIZE...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make time util-linux bsdutils pkg-config libxlsxwriter-dev
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DROLLCARD_BUILD_TESTS=OFF -DROLLCARD_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target rollcard rollcard-generate >/dev/null
program=$PWD/build/bench/rollcard
generate=$PWD/build/bench/bench/rollcard-generate
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
reports=(contact family phone vcard directory birthdays callings routes spreadsheet labels)
before=${ROLLCARD_BENCH_BEFORE:-}
[ -n "${ROLLCARD_BENCH_REPORTS:-}" ] && read -r -a reports <<<"$ROLLCARD_BENCH_REPORTS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin="taskset -c 0"
all_cores=$(nproc)
[ "${ROLLCARD_BENCH_CORES:-}" = 1 ] && all_cores=1

runs=5
# Wall time to the millisecond from the shell's own timer (time's is to the hundredth, too coarse for the small
# stakes), peak memory from time.
best_of() {  # prints "seconds peak_kb" of the best of $runs runs of "$@" in $dir, each after $reset
  local best=999999 peak=0 t
  for _ in $(seq "$runs"); do
    [ -z "${reset:-}" ] || eval "$reset"
    t=$(cd "$dir" && TIMEFORMAT=%3R && { time /usr/bin/time -o "$work/peak" -f '%M' $pin "$@" >/dev/null 2>&1; } 2>&1)
    best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
    peak=$(cat "$work/peak")
  done
  echo "$best $peak"
}
option_of() { case $1 in contact) echo "" ;; family) echo /f ;; phone) echo /p ;; vcard) echo /v ;; directory) echo /d ;; birthdays) echo /b ;;
  callings) echo /o ;; routes) echo /t ;; spreadsheet) echo /s ;; labels) echo /l ;; esac; }

# One stake: the floor, then each report. Prints table rows and leaves "report seconds" pairs in $dir/times.
measure() {
  local size=$1 shape=$2
  dir=$work/$size-$shape
  mkdir -p "$dir"
  if [ "$shape" = crowded ]; then "$generate" "$size" "$dir" 1 --crowded; else "$generate" "$size" "$dir" 1; fi
  # The new files on their way to the disk would slow whatever reads them first, cat included.
  sync
  local bytes floor
  bytes=$(cat "$dir"/*.DAT "$dir"/*.TXT | wc -c)
  read -r floor _ < <(best_of cat MEMOUT.DAT UNITNAME.TXT ORGOUT.DAT HTVTOUT.DAT)
  : > "$dir/times"
  for report in "${reports[@]}"; do
    local option t kb threads
    option=$(option_of "$report")
    for threads in 1 $([ "$all_cores" -gt 1 ] && echo "$all_cores"); do
      # One core as the rows always were; all of them with the pin lifted.
      local pin_saved=$pin
      [ "$threads" = 1 ] || pin=""
      read -r t kb < <(best_of "$program" $option)
      pin=$pin_saved
      [ "$threads" = 1 ] && echo "$report $t" >> "$dir/times"
      local bt=0 bkb=0
      # The build before may lack the newer reports: it is timed on those whose option it knows, that is, when an
      # unknown argument after the option is the one it complains of.
      if [ -n "$before" ] && "$before" $option /zz 2>/dev/null | grep -q '^Unknown parameter \[/zz\]'; then
        [ "$threads" = 1 ] || pin=""
        read -r bt bkb < <(best_of "$before" $option)
        pin=$pin_saved
      fi
      awk -v n="$size" -v s="$shape" -v r="$report" -v c="$threads" -v t="$t" -v kb="$kb" -v bytes="$bytes" \
          -v floor="$floor" -v bt="$bt" -v bkb="$bkb" -v with_before="${before:+1}" 'BEGIN {
        f1 = (floor > 0) ? floor : 0.005
        printf "%9d %-8s %-9s %7d %8.3f %8.3f %8.1f %9.1f %10.2f", n, s, r, c, t, f1, t / f1, kb / 1024, kb * 1024 / bytes
        if (with_before && bt > 0) printf "   | %8.3f %8.1f %9.1f %10.2f", bt, bt / f1, bkb / 1024, bkb * 1024 / bytes
        printf "\n" }'
    done
  done
}

printf '%9s %-8s %-9s %7s %8s %8s %8s %9s %10s' members shape report threads "wall s" "cat s" "vs cat" "peak MB" \
  "peak/input"
[ -n "$before" ] && printf '   | %8s %8s %9s %10s' "before s" "vs cat" "peak MB" "peak/input"
echo
for size in "${sizes[@]}"; do measure "$size" real; done
if [ ${#sizes[@]} -ge 2 ]; then
  middle=$work/${sizes[-2]}-real/times largest=$work/${sizes[-1]}-real/times
  echo
  echo "growth from ${sizes[-2]} to ${sizes[-1]} members:"
  join <(sort "$middle") <(sort "$largest") | awk '{ printf "  %-9s %6.1f times\n", $1, ($2 > 0) ? $3 / $2 : 0 }'
fi
awk '{ t[$1] = $2 } END {
  if (t["contact"] > 0 && t["vcard"] > 0)
    printf "address book against contact list at the largest size: %.2f times\n", t["vcard"] / t["contact"]
  n = split("directory birthdays callings routes spreadsheet", pages, " ")
  for (i = 1; i <= n; ++i) if (t["contact"] > 0 && t[pages[i]] > 0)
    printf "%s against contact list at the largest size: %.2f times\n", pages[i], t[pages[i]] / t["contact"] }' \
  "$work/${sizes[-1]}-real/times"
echo
echo "worst case (household numbers 1 to 400 in every unit, teaching assignments piled onto them):"
reports_saved=("${reports[@]}") reports=(contact)
measure "${sizes[-1]}" crowded
reports=("${reports_saved[@]}")

echo
# The monthly run: last month's export kept in ROLLPREV, this month's compared with it and then kept, each run
# from that same start; and a run on an export that is kept already. Against the contact list of this month.
echo "change report at ${sizes[-1]} members against the same stake with 1% of its households changed:"
dir=$work/changes
mkdir -p "$dir" && "$generate" "${sizes[-1]}" "$dir" 1
touch -d '2026-11-29 12:00' "$dir/MEMOUT.DAT"
(cd "$dir" && "$program" /m >/dev/null)
"$generate" "${sizes[-1]}" "$dir" 1 --changed
touch -d '2026-12-20 12:00' "$dir/MEMOUT.DAT"
sync
read -r ct ckb < <(best_of "$program")
read -r mt mkb < <(reset='rm -rf "$dir/ROLLPREV/2026-12-20"; sync' best_of "$program" /m)
read -r kt kkb < <(best_of "$program" /m)
awk -v ct="$ct" -v ckb="$ckb" -v mt="$mt" -v mkb="$mkb" -v kt="$kt" -v kkb="$kkb" 'BEGIN {
  row = "  %-34s %7.3f s  peak %7.1f MB"
  printf row "\n", "contact list", ct, ckb / 1024
  printf row "   %.2f times the time, %.2f times the peak\n", "change report, keeping the export", mt, mkb / 1024, mt / ct, mkb / ckb
  printf row "   %.2f times the time, %.2f times the peak\n", "change report, export kept already", kt, kkb / 1024, kt / ct, kkb / ckb }'
(cd "$dir" && "$program" /m) | grep -E '^  [0-9]+ (households moved|new members|members no|changes|callings [be]|teaching)' | tr '\n' ',' |
  sed 's/,  /, /g; s/,$/\n/; s/^ */  what changed: /'

echo
# The month in one run: every report from one reading (/a) against the runs of one report each, every row of
# the table of reports (the spreadsheet and the labels too, as /a writes them), from the same start (last
# month's export kept, so that the change report compares and keeps), on one core and on all the cores the
# machine has; the contents page comes with /a. The spreadsheet alone is most of either, so its own time is
# shown too.
echo "every report at ${sizes[-1]} members, last month's export kept: the separate runs against one run of /a:"
reset='rm -rf "$dir/ROLLPREV/2026-12-20"; sync'
separate=0 separate_peak=0 spreadsheet=0
for option in "" /f /p /v /s /d /b /o /t /l /m; do
  read -r t kb < <(best_of "$program" $option)
  separate=$(awk -v a="$separate" -v t="$t" 'BEGIN { print a + t }')
  separate_peak=$(( kb > separate_peak ? kb : separate_peak ))
  if [ "$option" = /s ]; then spreadsheet=$t; fi
done
read -r at akb < <(best_of "$program" /a)
pin_saved=$pin pin=""
read -r ct_all ckb_all < <(reset= best_of "$program")
read -r aall aallkb < <(best_of "$program" /a)
pin=$pin_saved
unset reset
awk -v separate="$separate" -v sp="$separate_peak" -v at="$at" -v akb="$akb" -v aall="$aall" -v aallkb="$aallkb" -v ct="$ct" \
    -v ckb="$ckb" -v cta="$ct_all" -v cores="$(nproc)" -v sheet="$spreadsheet" 'BEGIN {
  row = "  %-34s %7.3f s  peak %7.1f MB"
  printf row "   (largest of them)\n", "the separate runs, one by one", separate, sp / 1024
  printf "  %-34s %7.3f s\n", "  of which the spreadsheet (/s)", sheet
  printf row "   %.2f of the separate runs\n", "/a on one core (taskset -c 0)", at, akb / 1024, at / separate
  printf row "   %.2f of the separate runs, %.2f times the contact list on %d cores\n", "/a on " cores " cores", aall,
    aallkb / 1024, aall / separate, aall / cta, cores
  printf "  /a on %d cores against the spreadsheet alone on one core: %.2f times\n", cores, (sheet > 0) ? aall / sheet : 0
  printf "  peak of /a: %.2f times the contact list\n", aallkb / ckb }'

echo
echo "10,000 members on a pseudo-terminal (script -qc) and into a file, best of three:"
dir=$work/10000-real
[ -d "$dir" ] || { mkdir -p "$dir" && "$generate" 10000 "$dir" 1; }
pty() {  # milliseconds of the best of three runs of the command line $1 under script
  local best=999999 start end
  for _ in 1 2 3; do
    start=$(date +%s%N)
    (cd "$dir" && script -qc "$1" /dev/null >/dev/null)
    end=$(date +%s%N)
    best=$(( (end - start) / 1000000 < best ? (end - start) / 1000000 : best ))
  done
  echo "$best"
}
terminal=$(pty "$program") file=$(pty "$program > out.txt") bare=$(pty true)
# The shell's own timer: time's hundredths are too coarse for a run this small.
plain=$(cd "$dir" && TIMEFORMAT=%3R && { time $pin "$program" > out.txt 2>/dev/null; } 2>&1)
awk -v t="$terminal" -v f="$file" -v b="$bare" -v p="$plain" 'BEGIN {
  printf "  on the terminal %d ms, into a file under script %d ms (%.2f times); script alone %d ms\n", t, f, t / f, b
  printf "  without script, into a file: %d ms; terminal against that: %.2f times\n", p * 1000, (p > 0) ? t / (p * 1000) : 0 }'
echo "($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); one core used but where \"threads\" says)"
