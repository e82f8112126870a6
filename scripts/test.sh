#!/usr/bin/env bash
# Builds the Linux programs and the 32-bit Windows programs, then runs every test, the Windows
# programs under Wine among them (beside the Linux build's, so after both builds); then runs them
# again built with AddressSanitizer and UBSan (the large movie and Wine only once). What it
# installs on the machine is install_deps.sh's packages; the .deb is tried in a private root.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests leave the source tree as they found it: all they write goes under build/.
tree_before=$(git status --porcelain 2>/dev/null || true)
bash scripts/install_deps.sh
cmake --preset linux -DBUILD_TESTING=ON >/dev/null
cmake --build --preset linux
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686
ctest --preset windows-i686
ctest --preset linux -j "$(nproc)"
cmake --preset linux-asan -DBUILD_TESTING=ON >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan -j "$(nproc)" --label-exclude 'large|wine'
tree_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tree_after" != "$tree_before" ]; then
  echo "FAIL: the tests changed the source tree:"
  diff <(echo "$tree_before") <(echo "$tree_after") || true
  exit 1
fi
