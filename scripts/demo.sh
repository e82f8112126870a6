#!/usr/bin/env bash
# Builds both programs, stacks the sample animation into build/demo/strip.bmp and writes it as
# build/demo/movie.avi at 12 frames per second.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
mkdir -p build/demo
build/linux/bin/stackle 12 samples/ball00.bmp build/demo/strip.bmp
build/linux/bin/kinetro 12 12 samples/ball00.bmp build/demo/movie.avi
echo "Written: build/demo/strip.bmp and build/demo/movie.avi"
