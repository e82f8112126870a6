#!/usr/bin/env python3
"""Writes count 24-bit BMP frames prefix000.bmp, ... each of one colour that tells its number
from the screen: blue 0xA5, the number's low byte in red, its high byte in green."""
import struct
import sys


def main():
    count, width, height, prefix = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    stride = (width * 3 + 3) // 4 * 4
    header = struct.pack("<2sIHHI", b"BM", 54 + stride * height, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height,
                          2835, 2835, 0, 0)
    for n in range(count):
        row = bytes((0xA5, n >> 8 & 0xFF, n & 0xFF)) * width + bytes(stride - width * 3)
        with open(f"{prefix}{n:03d}.bmp", "wb") as out:
            out.write(header + row * height)


main()
