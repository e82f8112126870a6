#!/usr/bin/env python3
"""Writes count distinct BMP frames (40-byte headers, bottom-up, 24-bit or 8-bit with a grey
colour table) named prefix000.bmp, prefix001.bmp, ...: a smooth picture that drifts one step a
frame, with the frame's number in its first bytes, so that no two frames are alike and no tool
can profit from repeated content."""
import struct
import sys


def picture(width, height, channels):
    """One frame's worth of smooth gradients, wider by one row so that frames can drift."""
    row = bytearray()
    for x in range(width):
        for c in range(channels):
            row.append((x * (c + 1) * 255 // max(width - 1, 1)) & 0xFF)
    rows = [bytes(((b + y * 3) & 0xFF) for b in row) for y in range(min(height + 1, 256))]
    return rows


def main():
    count, width, height, bits, prefix, digits = sys.argv[1:7]
    count, width, height, bits, digits = int(count), int(width), int(height), int(bits), int(digits)
    channels = bits // 8
    stride = (width * channels + 3) // 4 * 4
    pad = bytes(stride - width * channels)
    table = b"".join(bytes((g, g, g, 0)) for g in range(256)) if bits == 8 else b""
    off_bits = 14 + 40 + len(table)
    size = off_bits + stride * height
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, off_bits)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height,
                          2835, 2835, 256 if bits == 8 else 0, 0)
    rows = [r + pad for r in picture(width, height, channels)]
    period = len(rows)
    for n in range(count):
        pixels = bytearray(b"".join(rows[(y + n) % period] for y in range(height)))
        pixels[0:4] = struct.pack("<I", n)  # the frame's own number: distinct even past a period
        with open(f"{prefix}{n:0{digits}d}.bmp", "wb") as out:
            out.write(header + table + pixels)


main()
