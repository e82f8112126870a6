#!/usr/bin/env bash
# Builds Stackle and stacks the sample animation into build/demo/strip.bmp.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
mkdir -p build/demo
build/linux/bin/stackle 12 samples/ball00.bmp build/demo/strip.bmp
echo "Strip written to build/demo/strip.bmp"
