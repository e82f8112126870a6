#!/usr/bin/env bash
# appstreamcli, AppStream's own validator, passes both programs' metadata without the network,
# and each file names the menu entry and the program that are installed beside it. Skipped
# (status 77) where appstreamcli is missing.
# Usage: appstream_test.sh <source dir>
set -euo pipefail
source=$(realpath "$1")
command -v appstreamcli >/dev/null || { echo "SKIPPED: appstreamcli is not installed"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for program in stackle kinetro; do
  file=$(ls "$source"/desktop/*."${program^}".metainfo.xml)
  report=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli: $report"
  grep -qF "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$file" &&
    [ -f "$source/desktop/$program.desktop" ] || fail "$file does not launch $program.desktop"
  grep -qF "<binary>$program</binary>" "$file" || fail "$file does not provide $program"
done
[ "$failures" -eq 0 ] && echo "Both programs' AppStream metadata validates."
exit $((failures > 0))
