#!/usr/bin/env bash
# Builds the .deb, installs it on this machine (its dependencies through apt), runs the
# installed stackle and kinetro headless on the sample frames, checks their outputs and that
# stackle finds its window module when a display answers, and purges the package again,
# checking that nothing of it stays. Needs root or sudo; run by scripts/test.sh where it has
# them (CI), never by ctest.
# Usage: deb_package_test.sh <build dir> <source dir>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

if dpkg -s stackle-kinetro >/dev/null 2>&1; then
  fail "stackle-kinetro is installed already; remove it first"
fi
(cd "$build" && cpack --config CPackConfig.cmake -G DEB >/dev/null 2>&1) || fail "cpack could not make the .deb"
deb=$(ls "$build"/stackle-kinetro_*.deb)
cp "$deb" "$work"/  # apt reads the file as its own unprivileged user
# Its dependencies alone: what it recommends (Qt's Wayland platform) would stay on the machine
# after the purge and change what the tests that follow find there.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  "$work/$(basename "$deb")" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq stackle-kinetro >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

[ "$(command -v stackle)" = /usr/bin/stackle ] || fail "stackle is not /usr/bin/stackle"
[ "$(command -v kinetro)" = /usr/bin/kinetro ] || fail "kinetro is not /usr/bin/kinetro"
cp "$source"/samples/ball*.bmp "$work"/
cd "$work"
said=$(headless stackle 12 ball00.bmp strip.bmp 2>&1 || true)
[ "$said" = "Stackle: Done." ] || fail "stackle said: $said"
frame_pixels=$(( $(stat -c %s ball00.bmp) - 54 ))
[ "$(stat -c %s strip.bmp)" -eq $((54 + 12 * frame_pixels)) ] || fail "the strip's size is wrong"
said=$(headless kinetro 12 12 ball00.bmp movie.avi 2>&1 || true)
[ "$said" = "Kinetro: Done." ] || fail "kinetro said: $said"
if command -v ffprobe >/dev/null; then
  frames=$(ffprobe -v error -count_frames -select_streams v:0 \
           -show_entries stream=nb_read_frames -of csv=p=0 movie.avi)
  [ "$frames" = 12 ] || fail "ffprobe reads $frames frames from the movie"
fi
said=$(headless stackle 2>&1 || true)
[ "$said" = "Stackle: the dialog cannot be opened: no display" ] || fail "stackle alone said: $said"

# With a display the installed stackle loads its window module from the package's private
# folder: the dialog waits for the user, the deadline ends it, and the loader's trace says which.
module=$(dpkg -L stackle-kinetro | grep '/libwinport_qt\.so$')
set +e
trace=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
        timeout 20 stackle 2>&1)
set -e
grep -q "file=/usr/bin/\.\./${module#/usr/} \[0\];  dynamically loaded" <<<"$trace" ||
  fail "the installed stackle did not load $module"

files=$(dpkg -L stackle-kinetro | while read -r path; do [ -f "$path" ] && echo "$path"; done)
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq stackle-kinetro >/dev/null
for path in $files; do
  [ ! -e "$path" ] || fail "$path stays after the package is removed"
done
! dpkg -s stackle-kinetro >/dev/null 2>&1 || fail "the package is still installed"
echo "The .deb installs, runs headless on the samples and removes cleanly."
