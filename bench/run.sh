#!/usr/bin/env bash
# Side by side, in one run, on the same frames: Stackle and Kinetro against the references
# (cat copying the same frame files into one file; the floor, bench/two_copy.c, which reads each
# frame whole into one reused buffer and writes it, two copies of every byte as any program
# that reads and writes through its own memory makes them; on disk each followed by a flush of
# that file, as the programs flush theirs) and against the tools a user would pick
# instead: ImageMagick -append, ffmpeg's tile filter, ffmpeg writing a raw AVI, and a Pillow
# script. Each workload's frames are made here, distinct from one another (bench/make_frames.py),
# once on tmpfs (/dev/shm) and once on disk. Times are hyperfine's medians; peak memory is
# /usr/bin/time's maximum resident set. Every tool runs without a display.
#
#   bash bench/run.sh [workload ...]
#     workloads: tiny tiny8 vga vga8 hd movie movie8 hdmovie (default: all of them)
#     BENCH_FS="tmpfs disk"   the file systems to run on
#     BENCH_DISK=/var/tmp     where the disk runs put their frames
#
# Needs hyperfine, /usr/bin/time (Debian: apt-get install hyperfine time), python3, ffmpeg,
# ImageMagick's convert and a C compiler (cc, for the floor); Pillow (Debian: python3-pil) for
# its column, which is left out without it.
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$PWD/bench"
for tool in hyperfine /usr/bin/time python3 ffmpeg convert cc; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done
pillow=""
for python in python3 /usr/bin/python3; do
  if "$python" -c 'import PIL' 2>/dev/null; then pillow=$(command -v "$python"); break; fi
done
[ -n "$pillow" ] || echo "Pillow is not installed: its column is left out" >&2
cmake --preset linux >/dev/null
cmake --build --preset linux --target stackle kinetro >/dev/null
stackle="$PWD/build/linux/bin/stackle"
kinetro="$PWD/build/linux/bin/kinetro"
unset DISPLAY WAYLAND_DISPLAY  # headless: every tool, ours too, runs without a display

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
measurements="$results/measurements.tsv"
: >"$measurements"
floor="$results/two_copy"
cc -O2 -o "$floor" "$bench/two_copy.c"

# ImageMagick's own policy caps strips at 16K rows, 128 megapixels and 256 MiB: a strip of 99
# frames of 480 rows is refused. -limit cannot go past the policy, so a private policy raises
# the caps and -limit then grants them.
magick_policy="$results/magick"
mkdir -p "$magick_policy"
cat >"$magick_policy/policy.xml" <<'EOF'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="32GiB"/>
  <policy domain="resource" name="disk" value="64GiB"/>
  <policy domain="resource" name="area" value="64GP"/>
  <policy domain="resource" name="width" value="1MP"/>
  <policy domain="resource" name="height" value="1MP"/>
</policymap>
EOF
magick_limits="-limit memory 16GiB -limit map 32GiB -limit disk 64GiB -limit area 64GP"
magick_limits+=" -limit width 1MP -limit height 1MP"

peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'
}

# Free bytes needed: the frames, one output as large as all of them, and a margin.
has_room() {
  local folder=$1 bytes=$2 free memory
  free=$(( $(df --output=avail -k "$folder" | tail -1) * 1024 ))
  memory=$(( $(awk '/MemAvailable/ {print $2}' /proc/meminfo) * 1024 ))
  [ "$free" -gt $(( bytes * 5 / 2 )) ] && [ "$memory" -gt $(( bytes * 3 )) ]
}

# name count width height bits kind(strip|movie) warmup runs
workload() {
  case $1 in
    tiny) echo "2 64 48 24 strip 3 20" ;;
    tiny8) echo "2 64 48 8 strip 3 20" ;;
    vga) echo "99 640 480 24 strip 2 10" ;;
    vga8) echo "99 640 480 8 strip 2 10" ;;
    hd) echo "99 1920 1080 24 strip 1 5" ;;
    movie) echo "999 320 240 24 movie 2 10" ;;
    movie8) echo "999 320 240 8 movie 2 10" ;;
    hdmovie) echo "300 1920 1080 24 movie 1 5" ;;
    *) echo "unknown workload $1" >&2; exit 1 ;;
  esac
}

# One tool on one workload: times, then peak memory. Each run starts with no output, so that
# no run pays for emptying the last one's (1.8 GB for the largest).
measure() {
  local label=$1 tool=$2 output=$3 command=$4
  local json="$results/$label-$tool.json"
  hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-json "$json" \
    --prepare "rm -f $output" --cleanup "rm -f $output" --command-name "$tool" "$command" >&2
  local rss
  rm -f "$output"
  rss=$(peak_kib sh -c "$command")
  rm -f "$output"
  printf '%s\t%s\t%s\t%s\t%s\n' "$title" "$fs" "$tool" "$json" "$rss" >>"$measurements"
}

run_workload() {
  local name=$1 fs=$2 root=$3
  local count width height bits kind warmup runs
  read -r count width height bits kind warmup runs <<<"$(workload "$name")"
  local digits=$(( count > 100 ? 3 : 2 )) stride=$(( (width * bits / 8 + 3) / 4 * 4 ))
  local bytes=$(( count * stride * height ))
  local title="${count}x${width}x${height}x${bits} $kind"
  if ! has_room "$root" "$bytes"; then
    echo "== $title on $fs: skipped, too little free space or memory" >&2
    return
  fi
  local dir="$root/frames" out="$root/out"
  rm -rf "$dir" "$out"
  mkdir -p "$dir" "$out"
  python3 "$bench/make_frames.py" "$count" "$width" "$height" "$bits" "$dir/f" "$digits"
  local first="$dir/f$(printf "%0${digits}d" 0).bmp" label="$name-$fs"
  echo "== $title on $fs ($(du -sh "$dir" | cut -f1))" >&2
  measure "$label" cat "$out/cat.out" "sh -c 'cat $dir/f*.bmp > $out/cat.out'"
  # On disk the programs flush their output before it takes its name: so do these references.
  [ "$fs" = disk ] && measure "$label" cat+fsync "$out/cat.out" \
    "sh -c 'cat $dir/f*.bmp > $out/cat.out && sync $out/cat.out'"
  # The floor is given the frames' names itself, with no shell to start (as our programs have
  # none); the glob is expanded here, once.
  local frames
  frames=$(printf '%s ' "$dir"/f*.bmp)
  if [ "$fs" = disk ]; then
    measure "$label" two-copy+fsync "$out/floor.out" "$floor --fsync $out/floor.out $frames"
  else
    measure "$label" two-copy "$out/floor.out" "$floor $out/floor.out $frames"
  fi
  [ "$count" -le 99 ] && measure "$label" stackle "$out/strip.bmp" \
    "$stackle $count $first $out/strip.bmp"
  measure "$label" kinetro "$out/movie.avi" "$kinetro $count 30 $first $out/movie.avi"
  local ffin="-nostdin -loglevel error -framerate 30 -start_number 0 -i $dir/f%0${digits}d.bmp"
  measure "$label" ffmpeg-rawvideo "$out/ff.avi" "ffmpeg $ffin -c:v rawvideo -y $out/ff.avi"
  if [ "$kind" = strip ]; then
    if [ "$fs" = tmpfs ]; then
      if convert "$dir"/f*.bmp -append "BMP3:$out/im.bmp" 2>/dev/null; then
        echo "   ImageMagick with its default limits: accepted" >&2
      else
        echo "   ImageMagick with its default limits: refused" >&2
      fi
      rm -f "$out/im.bmp"
    fi
    measure "$label" imagemagick "$out/im.bmp" \
      "env MAGICK_CONFIGURE_PATH=$magick_policy convert $magick_limits $dir/f*.bmp -append BMP3:$out/im.bmp"
    measure "$label" ffmpeg-tile "$out/tile.bmp" \
      "ffmpeg $ffin -vf tile=1x$count -frames:v 1 -update 1 -y $out/tile.bmp"
    [ -n "$pillow" ] && measure "$label" pillow "$out/pil.bmp" \
      "sh -c '$pillow $bench/pillow_append.py $out/pil.bmp $dir/f*.bmp'"
  fi
  rm -rf "$dir" "$out"
}

workloads=("$@")
[ ${#workloads[@]} -gt 0 ] || workloads=(tiny tiny8 vga vga8 hd movie movie8 hdmovie)
for fs in ${BENCH_FS:-tmpfs disk}; do
  case $fs in
    tmpfs) root=$(mktemp -d /dev/shm/bench.XXXXXX) ;;
    disk) root=$(mktemp -d "${BENCH_DISK:-/var/tmp}/bench.XXXXXX") ;;
    *) echo "unknown file system $fs" >&2; exit 1 ;;
  esac
  trap 'rm -rf "$results" "$root"' EXIT
  for name in "${workloads[@]}"; do run_workload "$name" "$fs" "$root"; done
  rm -rf "$root"
done
python3 "$bench/report.py" "$measurements"
