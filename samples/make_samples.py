"""Draws the sample animation: a ball bouncing over a sunset, 12 frames of 96x64, 24 bits.

The frames are committed; run this only to redraw them (python3 make_samples.py).
"""
import math
import struct

WIDTH, HEIGHT, FRAMES = 96, 64, 12


def pixel(x, y, frame):
    # y counts from the top here; BMP rows are written bottom first below.
    phase = frame / FRAMES
    ball_x = 12 + (WIDTH - 24) * phase
    ball_y = 14 + (HEIGHT - 30) * abs(math.sin(math.pi * phase * 2))
    sky = y / HEIGHT
    r, g, b = int(250 - 120 * sky), int(150 - 100 * sky), int(70 + 120 * sky)
    if y > HEIGHT - 10:
        r, g, b = 40, 110 - (x + frame * 4) % 16 * 2, 50
    if (x - ball_x) ** 2 + (y - (HEIGHT - 10 - ball_y)) ** 2 < 64:
        shade = 255 - int(((x - ball_x + 3) ** 2 + (y - (HEIGHT - 10 - ball_y) + 3) ** 2) * 3)
        r, g, b = max(shade, 120), max(shade // 3, 30), 40
    return bytes((max(0, min(255, b)), max(0, min(255, g)), max(0, min(255, r))))


def write_frame(frame):
    stride = (WIDTH * 3 + 3) // 4 * 4
    rows = b"".join(
        b"".join(pixel(x, y, frame) for x in range(WIDTH)).ljust(stride, b"\0")
        for y in reversed(range(HEIGHT)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open("ball%02d.bmp" % frame, "wb") as out:
        out.write(header + info + rows)


for number in range(FRAMES):
    write_frame(number)
