#!/usr/bin/env bash
# The preview and the dialogs' start, measured from outside under a private Xvfb whose screen
# is read from its framebuffer file (Xvfb -fbdir), never through X:
#  - per movie (1920x1080 at 30 fps, 320x240 at 120, 64x48 at 240), made by Kinetro's own dialog
#    from frames whose colour tells their number: frames presented per second over 10 s, the
#    worst 1-second window, frames skipped, CPU per presented frame and Kinetro's peak memory;
#  - the time from exec to the first paint of Stackle's and Kinetro's dialogs and of a minimal
#    Qt Widgets dialog, 20 runs each, interleaved.
#
#   bash bench/preview.sh [prefix]
#     prefix: an installed tree (bin/stackle, bin/kinetro) to measure; by default the linux
#     preset is built and installed under build/bench-prefix.
#
# Needs Xvfb, xdotool, python3 and Qt 6's development files (the minimal dialog is built here).
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$PWD/bench"
for tool in Xvfb xdotool python3 g++ pkg-config; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done
prefix=${1:-}
if [ -z "$prefix" ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target installable >/dev/null
  prefix="$PWD/build/bench-prefix"
  cmake --install build/linux --prefix "$prefix" >/dev/null
fi
prefix=$(cd "$prefix" && pwd)

work=$(mktemp -d /dev/shm/preview-bench.XXXXXX)
number_file="$work/display"
mkdir "$work/fb"
Xvfb -displayfd 3 -screen 0 1280x800x24 -fbdir "$work/fb" -nolisten tcp 3>"$number_file" \
  >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$number_file")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
screen="$work/fb/Xvfb_screen0"
for _ in $(seq 100); do [ -s "$screen" ] && break; sleep 0.05; done

# shellcheck disable=SC2046
g++ -O2 -fPIC -o "$work/minimal_dialog" "$bench/minimal_dialog.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)

echo "Preview (10 s each):"
printf '%-16s %10s %12s %8s %12s %10s\n' movie "frames/s" "worst 1 s" skipped "CPU ms/frame" "peak MiB"
for movie in "1920 1080 30 60" "320 240 120 240" "64 48 240 480"; do
  read -r width height rate count <<<"$movie"
  rm -f "$work"/f*.bmp "$work"/movie.avi
  python3 "$bench/movie_frames.py" "$count" "$width" "$height" "$work/f"
  (cd "$work" && exec "$prefix/bin/kinetro") &
  pid=$!
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kinetro$' | tail -1)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key alt+f && xdotool type --delay 5 "$work/f000.bmp"
  xdotool key alt+o && xdotool type --delay 5 "$work/movie.avi"
  xdotool key alt+r ctrl+a && xdotool type --delay 5 "$count"
  xdotool key Tab ctrl+a && xdotool type --delay 5 "$rate"
  xdotool key Return
  box=""
  for _ in $(seq 600); do
    box=$(xdotool search --onlyvisible --name '^Kinetro$' | grep -vx "$dialog" | tail -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "no \"Done.\" for $movie" >&2; exit 1; }
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  sleep 1  # past the first frames, which follow the box's closing
  line=$(python3 "$bench/framebuffer.py" preview "$screen" "$pid" "$count" 10)
  printf '%-16s %10s %12s %8s %12s %10s\n' "${width}x${height}@${rate}" $line
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

echo "Dialog start, exec to first paint (ms, 20 runs each, interleaved):"
: >"$work/starts"
cd "$work"
for run in $(seq 20); do
  for program in minimal stackle kinetro; do
    case $program in
      minimal) command=("$work/minimal_dialog") ;;
      *) command=("$prefix/bin/$program") ;;
    esac
    ms=$(python3 "$bench/framebuffer.py" first-paint "$screen" "${command[@]}")
    echo "$program $ms" >>"$work/starts"
  done
done
python3 - "$work/starts" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, ms = line.split()
    runs.setdefault(name, []).append(float(ms))
base = statistics.median(runs["minimal"])
print(f"{'dialog':10} {'median':>8} {'mean':>8} {'min':>8} {'max':>8} {'/minimal':>9}")
for name in ("minimal", "stackle", "kinetro"):
    v = runs[name]
    m = statistics.median(v)
    print(f"{name:10} {m:8.1f} {statistics.mean(v):8.1f} {min(v):8.1f} {max(v):8.1f} {m / base:9.2f}")
PY
