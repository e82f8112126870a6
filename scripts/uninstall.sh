#!/usr/bin/env bash
# Removes what "cmake --install" wrote under a prefix, as that install recorded it in
# PREFIX/share/stackle-kinetro/install_manifest.txt, then the programs' own folders there once
# empty. The Debian package is removed with apt, never here: a listed file that a package owns
# (a package installed over a prefix install into /usr) stays, and so does one outside the prefix.
#   sudo bash scripts/uninstall.sh [PREFIX]     (default /usr/local)
set -euo pipefail
prefix=$(realpath -m "${1:-/usr/local}")
record=$prefix/share/stackle-kinetro/install_manifest.txt
if [ ! -f "$record" ]; then
  echo "Nothing to remove: $record is missing, so nothing was installed into $prefix" >&2
  exit 1
fi

owner() {
  command -v dpkg-query >/dev/null && dpkg-query -S "$1" 2>/dev/null | cut -d: -f1
}

removed=0
folders=()
while IFS= read -r path; do
  [ -n "$path" ] || continue
  case "$path" in
    "$prefix"/*) ;;
    *) echo "Kept, outside $prefix: $path"; continue ;;
  esac
  package=$(owner "$path" || true)
  if [ -n "$package" ]; then
    echo "Kept, package $package owns it: $path"
    continue
  fi
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
    removed=$((removed + 1))
  fi
  [ "$(basename "$(dirname "$path")")" = stackle-kinetro ] && folders+=("$(dirname "$path")")
done <"$record"
for folder in "${folders[@]}"; do
  rmdir -- "$folder" 2>/dev/null || true  # only once empty: what else is there stays
done
echo "Removed $removed files installed under $prefix."
