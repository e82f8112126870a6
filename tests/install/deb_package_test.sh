#!/usr/bin/env bash
# Makes the .deb in a folder of its own, installs it with dpkg into a private root whose package
# database is a copy of this machine's (so its dependencies and file conflicts are checked
# against what is installed here), runs the programs installed there headless on the sample
# frames, checks that stackle loads the root's window module when a display answers, and purges
# the package again, checking that nothing of it stays. The machine's own packages, files and
# dpkg log are never touched, so it runs the same with the package installed, with a prefix
# install, or with neither, and needs no root. Skipped (status 77) without dpkg-shlibdeps, which
# cpack needs for the dependencies.
# Usage: deb_package_test.sh <build dir> <source dir>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
command -v dpkg-shlibdeps >/dev/null || { echo "SKIPPED: dpkg-shlibdeps is not installed"; exit 77; }
mkdir -p "$build/test_tmp"
work=$(mktemp -d "$build/test_tmp/deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
fail() { echo "FAIL: $*"; exit 1; }
root=$work/root
# dpkg looks for the system's tools (ldconfig, start-stop-daemon) in the sbin folders, which a
# desktop user's PATH lacks.
private_dpkg() {
  PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --log="$work/dpkg.log" --force-not-root "$@"
}
machine_status() { dpkg-query -W -f='${Status} ${Version}' stackle-kinetro 2>/dev/null || true; }

manifest=$build/install_manifest.txt
manifest_before=$(cat "$manifest" 2>/dev/null || true)
status_before=$(machine_status)
(cd "$build" && cpack --config CPackConfig.cmake -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack could not make the .deb"; }
[ "$(cat "$manifest" 2>/dev/null || true)" = "$manifest_before" ] ||
  fail "cpack rewrote $manifest, the list a prefix install's removal reads"
deb=$(ls "$work"/stackle-kinetro_*.deb)

[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "the package is for $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in qt6-qpa-plugins libqt6widgets6 libc6; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
! dpkg-deb -c "$deb" | grep -q install_manifest || fail "a prefix install's record is in the package"

# The private root's database: this machine's installed packages and their files, without this
# package should it be installed here.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
awk -v RS= -v ORS='\n\n' '$0 !~ /^Package: stackle-kinetro\n/' /var/lib/dpkg/status \
  >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
find /var/lib/dpkg/info -name '*.list' ! -name 'stackle-kinetro.list' \
  -exec cp -t "$root/var/lib/dpkg/info" {} +
private_dpkg -i "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "dpkg cannot install the package on this machine's packages"; }

cp "$source"/samples/ball*.bmp "$work"/
cd "$work"
said=$(headless "$root/usr/bin/stackle" 12 ball00.bmp strip.bmp 2>&1 || true)
[ "$said" = "Stackle: Done." ] || fail "stackle said: $said"
frame_pixels=$(( $(stat -c %s ball00.bmp) - 54 ))
[ "$(stat -c %s strip.bmp)" -eq $((54 + 12 * frame_pixels)) ] || fail "the strip's size is wrong"
said=$(headless "$root/usr/bin/kinetro" 12 12 ball00.bmp movie.avi 2>&1 || true)
[ "$said" = "Kinetro: Done." ] || fail "kinetro said: $said"
if command -v ffprobe >/dev/null; then
  frames=$(ffprobe -v error -count_frames -select_streams v:0 \
           -show_entries stream=nb_read_frames -of csv=p=0 movie.avi)
  [ "$frames" = 12 ] || fail "ffprobe reads $frames frames from the movie"
fi
said=$(headless "$root/usr/bin/stackle" 2>&1 || true)
[ "$said" = "Stackle: the dialog cannot be opened: no display" ] || fail "stackle alone said: $said"

# With a display the installed stackle loads its window module from the package's private
# folder beside it: the dialog waits for the user, the deadline ends it, the loader's trace says.
module=$(private_dpkg -L stackle-kinetro | grep '/libwinport_qt\.so$')
set +e
trace=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
        timeout 20 "$root/usr/bin/stackle" 2>&1)
set -e
grep -qF "file=$root/usr/bin/../${module#/usr/} [0];  dynamically loaded" <<<"$trace" ||
  fail "the installed stackle did not load $root$module"

files=$(private_dpkg -L stackle-kinetro | while read -r path; do
          [ -f "$root$path" ] && echo "$path"; done)
private_dpkg -P stackle-kinetro >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log"; fail "dpkg cannot purge the package"; }
for path in $files; do
  [ ! -e "$root$path" ] || fail "$path stays after the package is purged"
done
! private_dpkg -s stackle-kinetro >/dev/null 2>&1 || fail "the package is still installed"
[ "$(machine_status)" = "$status_before" ] || fail "the machine's own package changed"
echo "The .deb installs into a private root, runs headless on the samples and purges cleanly."
