"""SIGINT, SIGHUP and SIGTERM sent to a program while its dialog's run writes a large strip, with
Qt's threads running beside the main one (the X connection's reader among them): the run's
temporary file is deleted and the program ends as the signal ends it, leaving no output.
Usage: signals_test.py <bin folder>"""

import os
import signal
import struct
import sys
import time

from desktop_session import Session, require, wait_for


def write_frames(folder, count):
    """count full-HD 24-bit frames, one file under count names: a strip of some 600 MB."""
    width, height = 1920, 1080
    pixels = width * 3 * height
    header = struct.pack("<2sIHHI", b"BM", 54 + pixels, 0, 0, 54) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixels, 2835, 2835, 0, 0)
    first = os.path.join(folder, "big00.bmp")
    with open(first, "wb") as frame:
        frame.write(header + bytes(range(256)) * (pixels // 256))
    for number in range(1, count):
        os.link(first, os.path.join(folder, f"big{number:02d}.bmp"))
    return first


def temporaries(folder):
    return [name for name in os.listdir(folder) if name.startswith(".strip.bmp.part")]


def check_signal(session, first, sent, failures):
    started = session.start_program("stackle")
    dialog = session.window("Stackle")
    session.run(["xdotool", "windowfocus", "--sync", dialog])
    session.run(["xdotool", "type", "--delay", "5", first])
    session.run(["xdotool", "key", "Tab", "Tab"])
    session.run(["xdotool", "type", "--delay", "5", "strip.bmp"])
    session.run(["xdotool", "key", "Tab", "Tab", "ctrl+a"])
    session.run(["xdotool", "type", "99"])
    threads = len(os.listdir(f"/proc/{started.pid}/task"))
    session.run(["xdotool", "key", "Return"])
    wait_for("the run's temporary file", lambda: temporaries(session.folder), 60)
    os.kill(started.pid, sent)
    started.wait(30)
    name = signal.Signals(sent).name
    if threads < 2:
        failures.append(f"{name}: the program ran one thread, not Qt's beside it")
    if started.returncode != -sent:
        failures.append(f"{name}: the program ended with {started.returncode}")
    if temporaries(session.folder):
        failures.append(f"{name}: left {temporaries(session.folder)}")
    if os.path.exists(os.path.join(session.folder, "strip.bmp")):
        failures.append(f"{name}: left a strip")


def main():
    require("Xvfb", "openbox", "xprop", "xdotool")
    failures = []
    with Session(sys.argv[1]) as session:
        session.start_display()
        session.start_window_manager()
        first = write_frames(session.folder, 99)
        for sent in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
            check_signal(session, first, sent, failures)
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
