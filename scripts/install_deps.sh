#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, skipping those already there;
# with --build-only, just what building and running the programs needs.
# Wine runs the 32-bit Windows programs in the tests, so its i386 half needs that architecture;
# fonts-wine brings its stand-ins for the dialog font and the caption buttons' symbols.
# openbox is the window manager the desktop tests see the windows through; at-spi2-core and
# python3-pyatspi the accessibility bus they read the dialogs over.
set -euo pipefail
packages=(cmake ninja-build g++ file qt6-base-dev qt6-qpa-plugins libxcb1-dev libgtest-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686 imagemagick ffmpeg fonts-liberation
          xvfb xauth xdotool x11-utils wine wine32:i386 fonts-wine
          desktop-file-utils groff-base dpkg-dev
          openbox dbus-daemon at-spi2-core python3-pyatspi)
if [ "${1:-}" = --build-only ]; then
  packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-liberation)
fi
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
