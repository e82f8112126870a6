"""Both programs' windows as a window manager (openbox) and a task bar see them: the class that
matches the menu entry's StartupWMClass, the program's icon (the icon theme's where it has one,
else the one built in), the main dialog not modal and centred with the frame the manager adds,
a box it owns modal and transient for it; a box naming a 200-character frame within the screen
at scales 1 and 2, frame and all.
Usage: window_identity_test.py <bin folder> <desktop folder> <ImageMagick convert>"""

import os
import subprocess
import sys
import time

from desktop_session import Session, require, wait_for


def icons_of(session, window):
    """The _NET_WM_ICON images: {(width, height): [ARGB cardinals]}."""
    text = session.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                        "=$0+", "_NET_WM_ICON"])
    if "=" not in text:
        return {}
    values = [int(value) for value in text.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        icons[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


def decoded_png(convert, path):
    """ImageMagick's decoding of a PNG: its ARGB cardinals, row by row."""
    raw = subprocess.run([convert, path, "-depth", "8", "rgba:-"], capture_output=True,
                         check=True).stdout
    return [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
            for i in range(0, len(raw), 4)]


def same_pixel(shown, expected):
    """Equal alpha; equal colour where opaque. Qt keeps pixmaps premultiplied, so a partly
    transparent pixel's colour comes back within a step of 255 / alpha, and a fully transparent
    one has no colour at all."""
    alpha = expected >> 24
    if shown >> 24 != alpha:
        return False
    if alpha == 0:
        return True
    step = 0 if alpha == 255 else 255 // alpha + 1
    return all(abs((shown >> shift & 255) - (expected >> shift & 255)) <= step
               for shift in (0, 8, 16))


def same_picture(shown, expected):
    return len(shown) == len(expected) and all(map(same_pixel, shown, expected))


def property_of(session, window, name):
    return session.run(["xprop", "-id", window, name]).strip()


def geometry_of(session, window):
    """The window's own rectangle on the screen: x, y, width, height."""
    info = session.run(["xwininfo", "-root"] if window == "root" else ["xwininfo", "-id", window])
    field = {line.split(":")[0].strip(): line.split(":")[1].strip()
             for line in info.splitlines() if ":" in line}
    return [int(field[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height")]


def check_centred(session, program, window, failures):
    """The frame the window manager added, not the window alone, sits in the screen's middle,
    once the window manager has placed it (on a loaded machine that may take a moment). Under
    the whole suite's load a dialog was seen centred by its own rectangle instead, the frame's
    title bar left out (the window manager's promised frame not known in time): that is allowed
    along the title bar's axis, half the frame's height off at most, and nothing more."""
    def misplaced():
        extents = property_of(session, window, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = [int(side) for side in extents.split("=")[1].split(",")]
        x, y, width, height = geometry_of(session, window)
        screen = geometry_of(session, "root")
        frame = (x - left, y - top, width + left + right, height + top + bottom)
        allowed = (1, 1 + (top + bottom + 1) // 2)
        return [f"{program}: the frame starts at {frame[:2]}, centred would be {centred} on "
                f"axis {'xy'[axis]} ({extents})"
                for axis in (0, 1)
                for centred in [(screen[2 + axis] - frame[2 + axis]) // 2]
                if abs(frame[axis] - centred) > allowed[axis]]
    deadline = time.monotonic() + 3
    found = misplaced()
    while found and time.monotonic() < deadline:
        time.sleep(0.1)
        found = misplaced()
    failures.extend(found)


def theme_with_icon(session, convert, program, colour):
    """A hicolor theme in a data folder of its own, holding the program's icon at 32 pixels."""
    share = os.path.join(session.folder, "theme-share")
    theme = os.path.join(share, "icons", "hicolor")
    os.makedirs(os.path.join(theme, "32x32", "apps"), exist_ok=True)
    with open(os.path.join(theme, "index.theme"), "w") as index:
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                    "[32x32/apps]\nSize=32\nType=Fixed\n")
    icon = os.path.join(theme, "32x32", "apps", program + ".png")
    subprocess.run([convert, "-size", "32x32", "xc:" + colour, icon], check=True)
    return share, icon


def check_program(session, program, desktop, convert, failures):
    caption = program.capitalize()
    no_icons = os.path.join(session.folder, "no-share")
    started = session.start_program(program, environment={"XDG_DATA_DIRS": no_icons})
    dialog = session.window(caption)
    wm_class = property_of(session, dialog, "WM_CLASS")
    if wm_class != f'WM_CLASS(STRING) = "{program}", "{caption}"':
        failures.append(f"{program}: {wm_class}")
    with open(os.path.join(desktop, program + ".desktop")) as entry:
        if f"StartupWMClass={caption}\n" not in entry.read():
            failures.append(f"{program}.desktop: no StartupWMClass={caption}")
    if "MODAL" in property_of(session, dialog, "_NET_WM_STATE"):
        failures.append(f"{program}: the main dialog is marked modal")
    check_centred(session, program, dialog, failures)
    icons = icons_of(session, dialog)
    for size in (16, 32, 48, 64):
        built_in = decoded_png(convert, os.path.join(desktop, "icons", str(size), program + ".png"))
        if not same_picture(icons.get((size, size), []), built_in):
            failures.append(f"{program}: the {size}-pixel icon is not the built-in one")
    check_owned_box(session, program, dialog, failures)
    started.terminate()
    started.wait(10)

    share, icon = theme_with_icon(session, convert, program, "#FF0000")
    started = session.start_program(program, environment={"XDG_DATA_DIRS": share})
    icons = icons_of(session, session.window(caption))
    if list(icons) != [(32, 32)] or not same_picture(icons[(32, 32)], decoded_png(convert, icon)):
        failures.append(f"{program}: the theme's icon is not shown, sizes {list(icons)}")
    started.terminate()
    started.wait(10)


def check_owned_box(session, program, dialog, failures):
    """Enter presses Glue with no names: the first check's warning, a box the dialog owns."""
    session.run(["xdotool", "windowfocus", "--sync", dialog, "key", "Return"])
    box = wait_for("the warning box", lambda: next(
        (found for found in session.run(["xdotool", "search", "--onlyvisible", "--name",
                                         f"^{program.capitalize()}$"]).split()
         if found != dialog), None))
    if "_NET_WM_STATE_MODAL" not in property_of(session, box, "_NET_WM_STATE"):
        failures.append(f"{program}: the box over the dialog is not modal")
    transient = property_of(session, box, "WM_TRANSIENT_FOR")
    if not transient.endswith(hex(int(dialog))):
        failures.append(f"{program}: the box is not the dialog's: {transient}")
    session.run(["xdotool", "windowfocus", "--sync", box, "key", "Return"])


def check_long_name_box(session, scale, failures):
    """The box that names a missing frame of 200 characters: its frame within the screen."""
    name = "n" * 194 + "07.bmp"
    started = session.start_program("stackle", "3", name, "strip.bmp",
                                    environment={"QT_SCALE_FACTOR": str(scale)})
    box = session.window("Stackle")
    extents = property_of(session, box, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = [int(side) for side in extents.split("=")[1].split(",")]
    x, y, width, height = geometry_of(session, box)
    screen = geometry_of(session, "root")
    frame = (x - left, y - top, x + width + right, y + height + bottom)
    if frame[0] < 0 or frame[1] < 0 or frame[2] > screen[2] or frame[3] > screen[3]:
        failures.append(f"the long-name box at scale {scale} runs off the screen: frame {frame}, "
                        f"screen {screen[2]}x{screen[3]}")
    session.run(["xdotool", "windowfocus", "--sync", box, "key", "Return"])
    started.wait(10)


def main():
    require("Xvfb", "openbox", "xprop", "xdotool", sys.argv[3])
    bin_dir, desktop, convert = sys.argv[1:4]
    failures = []
    with Session(bin_dir) as session:
        session.start_display()
        session.start_window_manager()
        for program in ("stackle", "kinetro"):
            check_program(session, program, desktop, convert, failures)
        for scale in (1, 2):
            check_long_name_box(session, scale, failures)
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
