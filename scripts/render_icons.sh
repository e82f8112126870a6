#!/usr/bin/env bash
# Renders both programs' SVG icons into the PNGs at the hicolor sizes that are kept beside them
# (desktop/icons/<size>/), so that the build needs no SVG renderer. Run after changing an SVG;
# needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
for size in 16 32 48 64 128 256; do
  mkdir -p "$size"
  for program in stackle kinetro; do
    rsvg-convert -w "$size" -h "$size" -o "$size/$program.png" "$program.svg"
  done
done
echo "Rendered into desktop/icons/<size>/"
