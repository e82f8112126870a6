"""Both dialogs as a screen reader reads them over the real AT-SPI bus: the application by the
program's name, every control named, each field a text, each "..." button named for the file it
chooses, each up-down control a spin button with its value and range, Kinetro's preview an
animation named for what it plays. Usage: accessible_tree_test.py <bin folder>"""

import os
import sys

from desktop_session import Session, require, skip, wait_for

# (role, name) of every control that takes input or shows a state, in the template's order;
# the labels are checked only for having a name.
EXPECTED = {
    "Stackle": [("text", "First file"), ("push button", "Choose first file"),
                ("text", "Output"), ("push button", "Choose output file"),
                ("text", "Frames"), ("spin button", "Frames"),
                ("push button", "Glue"), ("push button", "Close")],
    "Kinetro": [("text", "First file"), ("push button", "Choose first file"),
                ("text", "Output"), ("push button", "Choose output file"),
                ("text", "Frames"), ("spin button", "Frames"),
                ("text", "Speed (Fps)"), ("spin button", "Speed (Fps)"),
                ("animation", "No movie"),
                ("push button", "Glue"), ("push button", "Close")],
}
# name of the spin button: (value, minimum, maximum) as the dialog starts.
VALUES = {
    "Stackle": {"Frames": (10, 2, 99)},
    "Kinetro": {"Frames": (64, 2, 999), "Speed (Fps)": (30, 10, 32767)},
}


def application(pyatspi, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == name and child.childCount > 0:
            return child
    return None


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        yield child
        yield from descendants(child)


def read_tree(pyatspi, caption):
    """The dialog, its controls and their (role, name) but the labels', or None while the
    application is not on the bus; a tree read half-built may raise."""
    app = application(pyatspi, caption)
    if app is None:
        return None
    dialog = app.getChildAtIndex(0)
    controls = list(descendants(dialog))
    return dialog, controls, [(c.getRoleName(), c.name) for c in controls
                              if c.getRoleName() != "label"]


def check_program(session, pyatspi, caption, failures):
    program = session.start_program(caption.lower())
    # A loaded machine may show the application on the bus before all of its dialog's controls:
    # the tree is read until it is whole, and judged as last read.
    last = []

    def whole():
        try:
            tree = read_tree(pyatspi, caption)
        except Exception:  # the bus's objects change under us while the dialog is built
            return None
        if tree is not None:
            last[:] = [tree]
        return tree is not None and tree[2] == EXPECTED[caption]

    try:
        wait_for(f"{caption}'s whole dialog on the accessibility bus", whole, seconds=30)
    except AssertionError as timeout:
        if not last:
            raise timeout
    dialog, controls, seen = last[0]
    if (dialog.getRoleName(), dialog.name) != ("dialog", caption):
        failures.append(f"{caption}: window {dialog.getRoleName()!r} {dialog.name!r}")
    for control in controls:
        if not control.name:
            failures.append(f"{caption}: a {control.getRoleName()} without a name")
    if seen != EXPECTED[caption]:
        failures.append(f"{caption}: controls {seen}, expected {EXPECTED[caption]}")
    for control in controls:
        if control.getRoleName() != "spin button":
            continue
        value = control.queryValue()
        got = (value.currentValue, value.minimumValue, value.maximumValue)
        if got != VALUES[caption].get(control.name):
            failures.append(f"{caption}: {control.name} value, minimum, maximum {got}")
    program.terminate()
    program.wait(10)


def main():
    require("Xvfb", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        skip("python3-pyatspi is not installed")
    with Session(sys.argv[1]) as session:
        session.start_display()
        session.start_accessibility_bus()
        os.environ.update(session.env)  # pyatspi finds the buses through these
        import pyatspi
        failures = []
        for caption in ("Stackle", "Kinetro"):
            check_program(session, pyatspi, caption, failures)
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
