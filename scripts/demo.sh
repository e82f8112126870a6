#!/usr/bin/env bash
# Builds both programs, with nothing but what they need, stacks the sample animation into
# build/demo/strip.bmp and writes it as build/demo/movie.avi at 12 frames per second.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh --build-only
cmake --preset linux -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset linux --target stackle kinetro
mkdir -p build/demo
# Headless, so that no box waits for a click where a display is at hand.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
build/linux/bin/stackle 12 samples/ball00.bmp build/demo/strip.bmp
build/linux/bin/kinetro 12 12 samples/ball00.bmp build/demo/movie.avi
echo "Written: build/demo/strip.bmp and build/demo/movie.avi"
