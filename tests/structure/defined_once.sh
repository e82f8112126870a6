#!/bin/sh
# Fails when a function is defined both in a program and in the window module it loads: two
# copies of one function in one process can disagree, and a reader cannot tell which one runs.
# Usage: defined_once.sh NM MODULE PROGRAM...
nm=$1
module=$2
shift 2
if ! command -v "$nm" >/dev/null 2>&1; then
  echo "SKIPPED: no nm ($nm) to list the binaries' functions"
  exit 0
fi

# Functions with code of their own (T global, t local), without the start-up code the compiler
# puts into every binary, the static initialisers it names after a file's base name only (user/
# and qt/ both have a message_box.cpp) or after their priority (the sanitizers' builds), and the
# standard library's templates, which it instantiates (and clones) wherever they are used; nor
# the thunks that 32-bit x86 code reads its own address with, which the compiler puts into every
# binary that needs them.
functions() {
  "$nm" --defined-only --demangle "$1" | awk '$2 == "T" || $2 == "t"' |
    cut -d' ' -f3- | grep -v -x -e '_init' -e '_fini' -e 'frame_dummy' -e 'register_tm_clones' \
      -e 'deregister_tm_clones' -e '__do_global_dtors_aux' -e '_start' -e '_dl_relocate_static_pie' \
      -e '_GLOBAL__sub_I_.*' -e '_sub_[DI]_[0-9_]*' \
      -e '__static_initialization_and_destruction_0.*' -e '__x86\.get_pc_thunk\..*' |
    awk '{ if (QualifiedName($0) !~ /^(std|__gnu_cxx)::/) print }
      # The name before the parameters, past a template return type: "void std::f<int>(int)".
      function QualifiedName(line,   depth, i, c, start) {
        depth = 0
        start = 1
        for (i = 1; i <= length(line); i++) {
          c = substr(line, i, 1)
          if (c == "<") depth++
          else if (c == ">") depth--
          else if (depth == 0 && c == " ") start = i + 1
          else if (depth == 0 && c == "(") break
        }
        return substr(line, start, i - start)
      }' | sort -u
}

status=0
module_functions=$(mktemp) || exit 1
trap 'rm -f "$module_functions"' EXIT
functions "$module" >"$module_functions"
if [ ! -s "$module_functions" ]; then
  echo "no functions listed in $module"
  exit 1
fi
for program in "$@"; do
  both=$(functions "$program" | comm -12 - "$module_functions")
  if [ -n "$both" ]; then
    echo "defined both in $program and in $module:"
    echo "$both" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "no function defined twice"
exit $status
