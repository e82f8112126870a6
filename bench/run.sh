#!/usr/bin/env bash
# Times Stackle against the physical limit (cat copying the same frame files into one file)
# and measures its peak memory, on 99 frames of 640x480 and of 1920x1080, plus a headless run
# on two small frames. Needs hyperfine and /usr/bin/time; builds the linux preset first.
#   bash bench/run.sh [work folder]     (default: a temporary folder, removed afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in hyperfine /usr/bin/time /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done
cmake --preset linux >/dev/null
cmake --build --preset linux --target stackle >/dev/null
stackle="$PWD/build/linux/bin/stackle"
work="${1:-$(mktemp -d)}"
[ -n "${1:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# count width height: frames f00.bmp ... in a folder of their own
make_frames() {
  local dir="$work/$2x$3"
  mkdir -p "$dir"
  /usr/bin/convert -seed 1 -size "$2x$3" plasma: -type TrueColor "BMP3:$dir/f00.bmp"
  for ((i = 1; i < $1; i++)); do cp "$dir/f00.bmp" "$(printf '%s/f%02d.bmp' "$dir" "$i")"; done
  echo "$dir"
}

report_memory() {
  local rss frame
  rss=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
  echo "peak RSS: ${rss} KiB"
}

for size in "640 480" "1920 1080"; do
  set -- $size
  dir=$(make_frames 99 "$1" "$2")
  frame_bytes=$(( ( ($1 * 3 + 3) / 4 * 4) * $2 ))
  echo "== 99 frames of $1x$2 ($(du -sh "$dir" | cut -f1)); one frame's pixels: $((frame_bytes / 1024)) KiB"
  hyperfine --warmup 2 --runs 10 -N \
    "sh -c 'cat $dir/f*.bmp > $work/cat.out'" \
    "$stackle 99 $dir/f00.bmp $work/strip.bmp"
  report_memory "$stackle" 99 "$dir/f00.bmp" "$work/strip.bmp"
  rm -rf "$dir" "$work/cat.out" "$work/strip.bmp"
done

dir=$(make_frames 2 32 24)
echo "== headless run on two small frames"
hyperfine --warmup 5 --runs 50 -N "sh -c 'cat $dir/f00.bmp $dir/f01.bmp > $work/cat.out'" \
  "$stackle 2 $dir/f00.bmp $work/strip.bmp"
