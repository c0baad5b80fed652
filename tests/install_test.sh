#!/usr/bin/env bash
# The manual page renders cleanly, `cmake --install` honours DESTDIR and the prefix, and CPack builds a Debian
# package with the program, the manual page, the README and the examples, its dependencies found.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build_dir/CMakeCache.txt"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- manual page"
warnings=$(groff -man -Tutf8 -ww "$source_dir/doc/rollcard.1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then echo "groff warns: $warnings"; exit 1; fi
MANWIDTH=80 man -l "$source_dir/doc/rollcard.1" > "$work/man.txt" 2> "$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; exit 1; }
grep -q "^\\.TH ROLLCARD 1 .* \"rollcard $version\"" "$source_dir/doc/rollcard.1" ||
  { echo "the manual page does not name version $version"; exit 1; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES NOTES; do
  grep -q "^$section" "$work/man.txt" || { echo "manual page lacks $section"; exit 1; }
done

echo "-- cmake --install with DESTDIR and a prefix"
DESTDIR="$work/root" cmake --install "$build_dir" --prefix /opt/rollcard >/dev/null
for file in bin/rollcard share/man/man1/rollcard.1.gz share/doc/rollcard/README.md share/doc/rollcard/doc/columns.md \
            share/doc/rollcard/doc/member-directory.png share/doc/rollcard/doc/teaching-routes.png \
            share/doc/rollcard/doc/change-report.png \
            share/doc/rollcard/examples/MEMOUT.DAT; do
  [ -f "$work/root/opt/rollcard/$file" ] || { echo "not installed: $file"; exit 1; }
done
"$work/root/opt/rollcard/bin/rollcard" /? > "$work/usage.txt"
grep -q "ROLLCARD v$version" "$work/usage.txt"

echo "-- Debian package"
(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/rollcard_"$version"_*.deb)
dpkg-deb -c "$deb" > "$work/contents.txt"
cat "$work/contents.txt"
for file in usr/bin/rollcard usr/share/man/man1/rollcard.1.gz usr/share/doc/rollcard/README.md \
            usr/share/doc/rollcard/examples/MEMOUT.DAT; do
  grep -q " \./$file\$" "$work/contents.txt" || { echo "not packaged: $file"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case $depends in *libc6*libstdc++6*|*libstdc++6*libc6*) ;; *) echo "dependencies not found"; exit 1 ;; esac
case $depends in *libxlsxwriter*) ;; *) echo "the XLSX library is not a dependency"; exit 1 ;; esac
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" = "rollcard $version" ]
dpkg -x "$deb" "$work/unpacked"
# gzip -9n: the header names no file and has no time stamp, and says best compression.
page=$work/unpacked/usr/share/man/man1/rollcard.1.gz
gzip -t "$page"
read -r magic1 magic2 method flags m1 m2 m3 m4 extra _ < <(od -An -tx1 -N10 "$page")
[ "$magic1$magic2$method" = 1f8b08 ] || { echo "not gzip: $page"; exit 1; }
[ $((0x$flags & 0x08)) -eq 0 ] || { echo "the manual page's gzip header names a file"; exit 1; }
[ "$m1$m2$m3$m4" = 00000000 ] || { echo "the manual page's gzip header has a time stamp"; exit 1; }
[ "$extra" = 02 ] || { echo "the manual page is not compressed with -9"; exit 1; }
cmp <(gzip -dc "$page") "$source_dir/doc/rollcard.1"
# man finds it by name, as `man rollcard` does once the package is installed.
found=$(MANPATH="$work/unpacked/usr/share/man" man -w rollcard)
[ "$found" = "$page" ] || { echo "man -w rollcard found '$found'"; exit 1; }
MANPATH="$work/unpacked/usr/share/man" MANWIDTH=80 man rollcard 2>/dev/null | grep -q "^SYNOPSIS"
"$work/unpacked/usr/bin/rollcard" /h > "$work/usage.txt"
grep -q "Usage:" "$work/usage.txt"
echo "install test passed"
