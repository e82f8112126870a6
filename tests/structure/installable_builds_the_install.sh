#!/bin/sh
# Fails when a file that cmake --install copies out of the build is not made by the target
# installable: an install after building only that target would stop at the missing file.
# Usage: installable_builds_the_install.sh BUILD_DIR
build=$1
if [ ! -f "$build/build.ninja" ] || ! command -v ninja >/dev/null 2>&1; then
  echo "SKIPPED: the build's dependency graph is read from Ninja's files"
  exit 0
fi
# What building installable makes: every node reached from it through phony edges (the
# targets' names), each of them a file made by a rule of its own or a name for more of them.
reached() {
  queue=installable
  while [ -n "$queue" ]; do
    set -- $queue
    node=$1
    shift
    queue="$*"
    echo "$build/$node"
    inputs=$(ninja -C "$build" -t query "$node" |
             awk '/^  input: phony/ { inside = 1; next } /^  [a-z]/ { inside = 0 } inside { print $1 }')
    queue="$queue $inputs"
  done
}
made=$(reached)
copied=$(find "$build" -name cmake_install.cmake -exec grep -oh "\"$build/[^\"\$]*\"" {} + |
         tr -d '"' | grep -v '/cmake_install\.cmake$' | sort -u)
[ -n "$copied" ] || { echo "no file of the build is installed: the install scripts moved?"; exit 1; }
missing=0
for file in $copied; do
  if ! printf '%s\n' "$made" | grep -qxF "$file"; then
    echo "installed but not made by the target installable: ${file#"$build"/}"
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "installable makes every file the install copies"
