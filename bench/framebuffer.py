#!/usr/bin/env python3
"""Reads what Xvfb shows from the XWD file it keeps its screen in (Xvfb -fbdir), mapped in
memory, so that sampling a pixel costs no X request and changes nothing on screen.

  framebuffer.py first-paint SCREEN_FILE COMMAND...
      starts COMMAND, prints the milliseconds from exec to the first change of the pixels
      around the screen's centre (where a centred dialog lies), then ends COMMAND.
  framebuffer.py preview SCREEN_FILE PID FRAMES SECONDS
      finds the movie made by movie_frames (blue 0xA5, frame number in red and green), samples
      it every 0.2 ms for SECONDS and prints one tab-separated line: frames presented per
      second, the worst 1-second window, frames skipped, CPU ms per frame, peak memory MiB.
"""
import mmap
import os
import re
import signal
import struct
import subprocess
import sys
import time

MARKER_BLUE = 0xA5
SAMPLE_PERIOD = 0.0002


class Screen:
    """The XWD header (25 big-endian 32-bit fields), then the colour map, then the pixels."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        little = fields[7] == 0
        self.bits = fields[11]
        self.stride = fields[12]
        self.pixels = header_size + fields[19] * 12
        if self.bits != 32:
            sys.exit(f"framebuffer: {self.bits} bits a pixel; run Xvfb with depth 24")
        self.format = "<I" if little else ">I"

    def pixel(self, x, y):
        at = self.pixels + y * self.stride + x * 4
        return struct.unpack_from(self.format, self.map, at)[0] & 0xFFFFFF

    def find_marker(self):
        """The top left pixel of the marked movie, or None."""
        for y in range(self.height):
            row_at = self.pixels + y * self.stride
            row = self.map[row_at:row_at + self.width * 4]
            for match in re.finditer(rb"\xa5[\x00-\x03]", row):
                if match.start() % 4 == 0:
                    return match.start() // 4, y
        return None


def centre_points(screen):
    cx, cy = screen.width // 2, screen.height // 2
    return [(cx + dx, cy + dy) for dx in range(-60, 61, 20) for dy in range(-30, 31, 10)]


def first_paint(screen, command):
    points = centre_points(screen)
    before = [screen.pixel(x, y) for x, y in points]
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painted = None
    while time.monotonic() - start < 10:
        if any(screen.pixel(x, y) != b for (x, y), b in zip(points, before)):
            painted = time.monotonic() - start
            break
        time.sleep(SAMPLE_PERIOD)
    child.send_signal(signal.SIGTERM)
    child.wait()
    if painted is None:
        sys.exit("framebuffer: nothing painted within 10 s")
    # The screen must be back to what it was before the next run starts measuring.
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and any(
            screen.pixel(x, y) != b for (x, y), b in zip(points, before)):
        time.sleep(0.01)
    print(f"{painted * 1000:.2f}")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def frame_number(colour):
    if colour & 0xFF != MARKER_BLUE:
        return None
    return (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8


def sample_preview(screen, pid, frames, seconds):
    corner = None
    deadline = time.monotonic() + 10
    while corner is None and time.monotonic() < deadline:
        corner = screen.find_marker()
        time.sleep(0.05)
    if corner is None:
        sys.exit("framebuffer: the movie is not on screen")
    x, y = corner[0] + 2, corner[1] + 2
    ticks = cpu_ticks(pid)
    start = time.monotonic()
    changes, skipped, last = [], 0, frame_number(screen.pixel(x, y))
    while (now := time.monotonic()) - start < seconds:
        shown = frame_number(screen.pixel(x, y))
        if shown is not None and shown != last:
            if last is not None:
                skipped += (shown - last) % frames - 1
            changes.append(now - start)
            last = shown
        time.sleep(SAMPLE_PERIOD)
    used_ms = (cpu_ticks(pid) - ticks) * 1000 / os.sysconf("SC_CLK_TCK")
    worst = min(sum(1 for t in changes if w <= t < w + 1) for w in
                [c for c in changes if c + 1 <= seconds] or [0])
    rate = len(changes) / seconds
    per_frame = used_ms / max(len(changes), 1)
    print(f"{rate:.1f}\t{worst}\t{skipped}\t{per_frame:.2f}\t{peak_mib(pid):.1f}")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    screen = Screen(path)
    if mode == "first-paint":
        first_paint(screen, sys.argv[3:])
    elif mode == "preview":
        sample_preview(screen, int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
    else:
        sys.exit(__doc__)


main()
