#!/usr/bin/env python3
"""The Pillow peer: stacks the frames named after the output, first on top, into one BMP."""
import sys

from PIL import Image

out, names = sys.argv[1], sys.argv[2:]
frames = [Image.open(name) for name in names]
first = frames[0]
strip = Image.new(first.mode, (first.width, first.height * len(frames)))
if first.mode == "P":
    strip.putpalette(first.getpalette())
for at, frame in enumerate(frames):
    strip.paste(frame, (0, at * first.height))
    frame.close()
strip.save(out, "BMP")
