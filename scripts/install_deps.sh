#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, skipping those already there:
#   (no option)     building and every test, the Windows build and Wine among them
#   --build-only    building and running the programs (scripts/demo.sh, an install from a build)
#   --package       that and making the .deb (cpack reads its dependencies with dpkg-shlibdeps)
#   --screenshots   that and the test programs and the X tools scripts/screenshots.sh drives
#   --linux-tests   building and every test of the Linux build: no cross compiler, no Wine
#                   (scripts/test_i386.sh installs these in its 32-bit root)
#   --bench         that, the peer tools bench/run.sh times ours against, and the X server and
#                   tool bench/preview.sh plays the preview and drives Kinetro's dialog with
# The programs' resource scripts are compiled by windres, which comes with the cross binutils;
# the cross compiler itself only builds the Windows programs.
# Wine runs the 32-bit Windows programs in the tests, so its i386 half needs that architecture;
# fonts-wine brings its stand-ins for the dialog font and the caption buttons' symbols.
# The X library's headers build the window module, which asks the window manager for a frame.
# openbox is the window manager the desktop tests see the windows through; at-spi2-core and
# python3-pyatspi the accessibility bus they read the dialogs over. acl's setfacl gives the
# kernel tests' files the ACLs that ReplaceFileA must carry. Pillow and GStreamer's AVI reader
# (gst-launch-1.0 with avidemux) read the outputs as other programs do.
set -euo pipefail
build=(cmake ninja-build g++ binutils-mingw-w64-i686 qt6-base-dev qt6-qpa-plugins libxcb1-dev
       fonts-liberation)
package=(dpkg-dev file)
screenshots=(libgtest-dev xvfb xauth xdotool x11-utils imagemagick openbox)
linux_tests=("${build[@]}" "${package[@]}" "${screenshots[@]}" ffmpeg
             desktop-file-utils groff-base lintian appstream
             openbox dbus-daemon at-spi2-core python3-pyatspi acl
             python3-pil gstreamer1.0-tools gstreamer1.0-plugins-good)
case "${1:-}" in
  "") packages=("${linux_tests[@]}" g++-mingw-w64-i686 wine wine32:i386 fonts-wine) ;;
  --linux-tests) packages=("${linux_tests[@]}") ;;
  --build-only) packages=("${build[@]}") ;;
  --package) packages=("${build[@]}" "${package[@]}") ;;
  --screenshots) packages=("${build[@]}" "${screenshots[@]}") ;;
  --bench) packages=("${build[@]}" hyperfine time python3 ffmpeg imagemagick python3-pil
                    pkg-config xvfb xdotool) ;;
  *) echo "usage: $0 [--build-only | --package | --screenshots | --linux-tests | --bench]" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
