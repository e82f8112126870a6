#!/usr/bin/env bash
# Makes the .deb in a folder of its own and has lintian, Debian's checker of packages, judge it:
# no error and no warning (information tags may stay). Then what lintian does not ask of this
# package: the Wayland plugin recommended, no maintainer scripts at all (the one module is
# private), and the changelog's version the package's. Skipped (status 77) where lintian or
# dpkg-shlibdeps, which cpack needs for the dependencies, is missing.
# Usage: deb_lintian_test.sh <build dir>
set -euo pipefail
build=$(realpath "$1")
for tool in lintian dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
mkdir -p "$build/test_tmp"
work=$(mktemp -d "$build/test_tmp/lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack --config CPackConfig.cmake -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack could not make the .deb"; exit 1; }
deb=$(ls "$work"/stackle-kinetro_*.deb)
set +e
report=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1)
status=$?
set -e
[ "$status" -eq 0 ] || fail "lintian (status $status):
$(grep -v '^running with root privileges' <<<"$report")"

[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] ||
  fail "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not qt6-wayland"
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script script"
done
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)
head -1 < <(gzip -dc "$work/root/usr/share/doc/stackle-kinetro/changelog.gz") |
  grep -q "^stackle-kinetro ($version) " || fail "the changelog does not open with $version"

[ "$failures" -eq 0 ] && echo "lintian finds no error or warning in $(basename "$deb")."
exit $((failures > 0))
