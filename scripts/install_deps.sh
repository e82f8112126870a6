#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, skipping those already there.
set -euo pipefail
packages=(cmake ninja-build g++ file qt6-base-dev qt6-qpa-plugins libgtest-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686 imagemagick ffmpeg fonts-liberation
          xvfb xdotool x11-utils desktop-file-utils groff-base dpkg-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
