#!/usr/bin/env bash
# Builds the Linux programs and the 32-bit Windows programs, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686
ctest --preset windows-i686
ctest --preset linux -j "$(nproc)"
