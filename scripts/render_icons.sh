#!/usr/bin/env bash
# Renders both programs' SVG icons into the PNGs at the hicolor sizes that are kept beside them
# (desktop/icons/<size>/), and packs 16, 32, 48 and 256 into the .ico that the Windows exes carry
# (desktop/icons/<program>.ico), so that the build needs no SVG renderer. Run after changing an
# SVG; needs rsvg-convert (librsvg2-bin) and ImageMagick's convert, which writes the small sizes
# as bitmaps, as every Windows reads them, and 256 as PNG.
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
for size in 16 32 48 64 128 256; do
  mkdir -p "$size"
  for program in stackle kinetro; do
    rsvg-convert -w "$size" -h "$size" -o "$size/$program.png" "$program.svg"
  done
done
for program in stackle kinetro; do
  convert "16/$program.png" "32/$program.png" "48/$program.png" "256/$program.png" "$program.ico"
done
echo "Rendered into desktop/icons/<size>/ and desktop/icons/<program>.ico"
