#!/usr/bin/env bash
# Times Stackle and Kinetro against the physical limit (cat copying the same frame files into
# one file) and measures their peak memory: 99 frames of 640x480 and of 1920x1080, 999 frames of
# 320x240 (Kinetro only), and a headless run on two small frames. Needs hyperfine and
# /usr/bin/time; builds the linux preset first.
#   bash bench/run.sh [work folder]     (default: a temporary folder, removed afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in hyperfine /usr/bin/time /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done
cmake --preset linux >/dev/null
cmake --build --preset linux --target stackle kinetro >/dev/null
stackle="$PWD/build/linux/bin/stackle"
kinetro="$PWD/build/linux/bin/kinetro"
work="${1:-$(mktemp -d)}"
[ -n "${1:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# count width height: frames f00.bmp ... in a folder of their own
make_frames() {
  local dir="$work/$2x$3" digits=$(( $1 > 100 ? 3 : 2 ))
  mkdir -p "$dir"
  /usr/bin/convert -seed 1 -size "$2x$3" plasma: -type TrueColor "BMP3:$dir/f$(printf "%0${digits}d" 0).bmp"
  for ((i = 1; i < $1; i++)); do
    cp "$dir/f$(printf "%0${digits}d" 0).bmp" "$dir/f$(printf "%0${digits}d" "$i").bmp"
  done
  echo "$dir"
}

report_memory() {
  local rss
  rss=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
  echo "peak RSS: ${rss} KiB"
}

# frames width height: both tools (Stackle takes at most 99 frames) against cat
compare() {
  local dir first frame_bytes
  dir=$(make_frames "$1" "$2" "$3")
  first=$(printf 'f%0*d.bmp' $(( $1 > 100 ? 3 : 2 )) 0)
  frame_bytes=$(( ( ($2 * 3 + 3) / 4 * 4) * $3 ))
  echo "== $1 frames of $2x$3 ($(du -sh "$dir" | cut -f1)); one frame's pixels: $((frame_bytes / 1024)) KiB"
  local runs=("sh -c 'cat $dir/f*.bmp > $work/cat.out'")
  [ "$1" -le 99 ] && runs+=("$stackle $1 $dir/$first $work/strip.bmp")
  runs+=("$kinetro $1 30 $dir/$first $work/movie.avi")
  hyperfine --warmup 2 --runs 10 -N "${runs[@]}"
  [ "$1" -le 99 ] && echo "Stackle $(report_memory "$stackle" "$1" "$dir/$first" "$work/strip.bmp")"
  echo "Kinetro $(report_memory "$kinetro" "$1" 30 "$dir/$first" "$work/movie.avi")"
  rm -rf "$dir" "$work/cat.out" "$work/strip.bmp" "$work/movie.avi"
}

compare 99 640 480
compare 99 1920 1080
compare 999 320 240

dir=$(make_frames 2 32 24)
echo "== headless run on two small frames"
hyperfine --warmup 5 --runs 50 -N "sh -c 'cat $dir/f00.bmp $dir/f01.bmp > $work/cat.out'" \
  "$stackle 2 $dir/f00.bmp $work/strip.bmp" "$kinetro 2 30 $dir/f00.bmp $work/movie.avi"
