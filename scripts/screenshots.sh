#!/usr/bin/env bash
# Screenshots of both programs' windows under a private Xvfb display, as PNGs for a person to
# look at: each template 102 as the dialog manager lays it out, and, once the programs open
# their dialogs, each dialog at start, a warning over it, both choosers, the focus on Glue and on
# Close and Kinetro's preview at two moments of a playing movie; Stackle's box naming a frame of
# 200 characters and its "Done." box, with the frame openbox gives them; at each scale a desktop
# may set. Written to build/screenshots/.
#
#   bash scripts/screenshots.sh [scale ...]
#     scale: a Qt scale factor (QT_SCALE_FACTOR), or dpiN for a font DPI of N (QT_FONT_DPI);
#     by default 1 1.25 1.5 1.75 2 dpi144.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh --screenshots
cmake --preset linux -DBUILD_TESTING=ON >/dev/null
cmake --build --preset linux
bin=build/linux/bin
out=build/screenshots
rm -rf "$out" && mkdir -p "$out"

# Xvfb picks a free display number itself and says which on the descriptor it is given.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$number_file")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager, so that the boxes are shot with the frame and title a desktop gives them.
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q WINDOW && break
  sleep 0.1; done

# The visible window whose title is exactly $1, waited for; its id on standard output.
window() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1; }
# The visible window titled $1 other than the window $2, waited for.
other_window() {
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "^$1\$" | grep -vx "$2" | tail -1 || true)
    [ -n "$found" ] && { echo "$found"; return; }
    sleep 0.1
  done
}
shot() { sleep 0.4; import -window "$1" "$out/$2.png"; echo "  $out/$2.png"; }
keys() { xdotool windowfocus --sync "$1" 2>/dev/null || true; shift; xdotool key --delay 60 "$@"; }
finish() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# Frames and a movie for the runs the dialogs make.
work=$(mktemp -d)
cp samples/ball*.bmp "$work"/
env -u DISPLAY "$bin/kinetro" 12 12 "$work/ball00.bmp" "$work/movie.avi" 2>/dev/null

scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1 1.25 1.5 1.75 2 dpi144)
for scale in "${scales[@]}"; do
  case $scale in
    dpi*) export QT_FONT_DPI=${scale#dpi}; unset QT_SCALE_FACTOR ;;
    *) export QT_SCALE_FACTOR=$scale; unset QT_FONT_DPI ;;
  esac
  for program in stackle kinetro; do
    Name=${program^}
    echo "$Name, scale $scale:"
    "$bin/template_preview" "build/linux/$program/$program.res" &
    pid=$!
    shot "$(window "$Name")" "${program}_template_x$scale"
    finish $pid

    # Without a display a program that has its dialog says it cannot open it.
    if ! env -u DISPLAY "$bin/$program" 2>&1 | grep -q "dialog cannot be opened"; then
      echo "  $Name opens no dialog yet"; continue
    fi
    (cd "$work" && exec "$OLDPWD/$bin/$program") &
    pid=$!
    id=$(window "$Name")
    shot "$id" "${program}_dialog_x$scale"
    keys "$id" Return                      # no names: the first check's warning
    box=$(window "$Name")                  # the newest window of that title
    shot "$box" "${program}_warning_x$scale"
    import -window root "$out/${program}_warning_over_dialog_x$scale.png"
    keys "$box" Return                     # dismissed; the focus is on the first "..."
    keys "$id" space
    chooser=$(window "Select first image file")
    shot "$chooser" "${program}_open_chooser_x$scale"
    keys "$chooser" Escape
    keys "$id" Tab Tab space               # the output's "..."
    chooser=$(window "Output file")
    shot "$chooser" "${program}_save_chooser_x$scale"
    keys "$chooser" Escape
    if [ "$program" = kinetro ]; then keys "$id" Tab Tab Tab; else keys "$id" Tab Tab; fi
    shot "$id" "${program}_focus_on_glue_x$scale"
    keys "$id" Tab
    shot "$id" "${program}_focus_on_close_x$scale"
    if [ "$program" = stackle ]; then
      long=$(printf 'n%.0s' $(seq 194))07.bmp
      (cd "$work" && exec "$OLDPWD/$bin/stackle" 3 "$long" strip.bmp) &
      run=$!
      box=$(other_window Stackle "$id")
      sleep 0.4; import -frame -window "$box" "$out/stackle_long_name_box_x$scale.png"
      echo "  $out/stackle_long_name_box_x$scale.png"
      keys "$box" Return; finish $run
      (cd "$work" && exec "$OLDPWD/$bin/stackle" 2 ball00.bmp strip.bmp) &
      run=$!
      box=$(other_window Stackle "$id")
      sleep 0.4; import -frame -window "$box" "$out/stackle_done_box_x$scale.png"
      echo "  $out/stackle_done_box_x$scale.png"
      keys "$box" Return; finish $run
    fi
    if [ "$program" = kinetro ]; then
      keys "$id" alt+f
      xdotool type --delay 10 "$work/ball00.bmp"
      keys "$id" alt+o
      xdotool type --delay 10 "$work/preview.avi"
      keys "$id" alt+r ctrl+a              # the twelve sample frames
      xdotool type --delay 10 12
      keys "$id" Return
      sleep 0.5
      box=$(window "$Name")
      keys "$box" Return                   # "Done.": the preview starts playing
      shot "$id" "kinetro_preview_a_x$scale"
      sleep 0.13                           # 4 frames on, at 30 a second: not a whole loop
      import -window "$id" "$out/kinetro_preview_b_x$scale.png"
      if compare -metric AE "$out/kinetro_preview_a_x$scale.png" \
           "$out/kinetro_preview_b_x$scale.png" null: 2>/dev/null; then
        echo "  the preview did not move" >&2
      fi
    fi
    keys "$id" Escape
    finish $pid
  done
done
# The installed program, away from the build tree, finds its window module and opens its dialog.
unset QT_SCALE_FACTOR QT_FONT_DPI
prefix="$work/prefix"
cmake --install build/linux --prefix "$prefix" >/dev/null
echo "Installed Stackle:"
(cd "$work" && exec "$prefix/bin/stackle") &
pid=$!
id=$(window Stackle)
shot "$id" installed_stackle_dialog
keys "$id" Escape
finish $pid
rm -rf "$work"
echo "Screenshots in $out/"
