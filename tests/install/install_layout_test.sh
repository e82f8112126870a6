#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the layout, the menu
# entries (desktop-file-validate), the manual pages (groff without warnings), the installed
# programs headless on the sample frames, the installed stackle finding its window module
# when a display (Qt's offscreen platform) answers, and scripts/uninstall.sh removing it all.
# Usage: install_layout_test.sh <build dir> <source dir>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
mkdir -p "$build/test_tmp"
work=$(mktemp -d "$build/test_tmp/install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The module's folder is the library folder's (lib/ or lib/<triplet>/), beneath stackle-kinetro.
module=$(find "$prefix" -name libwinport_qt.so)
case "$module" in
  "$prefix"/lib/stackle-kinetro/libwinport_qt.so | "$prefix"/lib/*-*/stackle-kinetro/libwinport_qt.so) ;;
  *) fail "the window module is at '${module:-nowhere}'" ;;
esac
expected=(bin/stackle bin/kinetro
          share/applications/stackle.desktop share/applications/kinetro.desktop
          share/man/man1/stackle.1.gz share/man/man1/kinetro.1.gz
          share/metainfo/invalid.stackle_kinetro.Stackle.metainfo.xml
          share/metainfo/invalid.stackle_kinetro.Kinetro.metainfo.xml
          share/doc/stackle-kinetro/copyright share/doc/stackle-kinetro/changelog.gz)
for program in stackle kinetro; do
  expected+=("share/icons/hicolor/scalable/apps/$program.svg")
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$program.png")
  done
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in stackle kinetro; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
  for size in 16 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$program.png
    [ -f "$png" ] && ! file "$png" | grep -q "PNG image data, $size x $size" &&
      fail "$png is not a ${size}x$size PNG"
  done
done

if command -v desktop-file-validate >/dev/null; then
  for entry in "$prefix"/share/applications/*.desktop; do
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate $entry: $report"
    grep -qx "Exec=$(basename "$entry" .desktop)" "$entry" || fail "$entry: Exec takes arguments"
  done
else
  fail "desktop-file-validate is missing (package desktop-file-utils)"
fi

# The pages are installed compressed, each the source page itself.
for page in "$prefix"/share/man/man1/*.1.gz; do
  cmp -s <(gzip -dc "$page") "$source/docs/man/$(basename "$page" .gz)" ||
    fail "$page does not unpack to docs/man/$(basename "$page" .gz)"
  warnings=$(gzip -dc "$page" | groff -ww -man -Tutf8 -t 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  for section in SYNOPSIS "THE DIALOG" "COMMAND LINE" "FRAME NAMES" FRAMES OUTPUT MESSAGES \
                 SCRIPTS "EXIT STATUS"; do
    gzip -dc "$page" | grep -qx "\.SH $section" || fail "$page has no section $section"
  done
done

# Headless, the installed programs write their outputs and say exactly "Done.".
cp "$source"/samples/ball*.bmp "$work"/
errors=$(cd "$work" && headless "$prefix/bin/stackle" 12 ball00.bmp strip.bmp 2>&1 || true)
[ "$errors" = "Stackle: Done." ] || fail "installed stackle said: $errors"
strip_size=$(stat -c %s "$work/strip.bmp" 2>/dev/null || echo 0)
frame_pixels=$(( $(stat -c %s "$work/ball00.bmp") - 54 ))
[ "$strip_size" -eq $((54 + 12 * frame_pixels)) ] ||
  fail "the strip has $strip_size bytes, not 54 + 12 x $frame_pixels"
errors=$(cd "$work" && headless "$prefix/bin/kinetro" 12 12 ball00.bmp movie.avi 2>&1 || true)
[ "$errors" = "Kinetro: Done." ] || fail "installed kinetro said: $errors"
if command -v ffprobe >/dev/null; then
  frames=$(ffprobe -v error -count_frames -select_streams v:0 \
           -show_entries stream=nb_read_frames -of csv=p=0 "$work/movie.avi")
  [ "$frames" = 12 ] || fail "ffprobe reads $frames frames from the installed kinetro's movie"
fi

# With a display the installed stackle loads the module from its private folder and opens its
# dialog, which waits for the user: the deadline ends it, and standard error holds only the
# loader's trace, no line of a missing module or display.
set +e
trace=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
        timeout 20 "$prefix/bin/stackle" 2>&1)
status=$?
set -e
[ "$status" -eq 124 ] || fail "the installed stackle's dialog ended by itself (status $status)"
grep -qF "file=$prefix/bin/../${module#"$prefix"/} [0];  dynamically loaded" <<<"$trace" ||
  fail "the installed stackle did not load $module"
if grep -q "Stackle:" <<<"$trace"; then
  fail "the installed stackle wrote: $(grep "Stackle:" <<<"$trace")"
fi

# The prefix keeps the list of what the install wrote, and scripts/uninstall.sh removes that:
# every file goes, the programs' own folders with them; a listed file outside the prefix stays.
record=$prefix/share/stackle-kinetro/install_manifest.txt
if [ -f "$record" ]; then
  unlisted=$(diff <(sort "$record") <(find "$prefix" -type f | sort) || true)
  [ -z "$unlisted" ] || fail "the install's record and its files differ: $unlisted"
  : >"$work/outside"
  echo "$work/outside" >>"$record"
  bash "$source/scripts/uninstall.sh" "$prefix" >/dev/null || fail "uninstall.sh failed"
  left=$(find "$prefix" ! -type d -o -name stackle-kinetro)
  [ -z "$left" ] || fail "uninstall.sh left: $left"
  [ -f "$work/outside" ] || fail "uninstall.sh removed a file outside the prefix"
else
  fail "the install recorded nothing at $record"
fi

[ "$failures" -eq 0 ] && echo "The installed layout, entries, pages and programs are as they should be."
exit $((failures > 0))
