"""A private desktop for the tests of this folder: an Xvfb display that picks its own number, a
window manager on it, a private D-Bus session with its accessibility bus, and the programs of the
build started on it. Everything started here is stopped again by the session, by process id."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def skip(reason):
    """Ends the test as skipped; ctest reads the marker."""
    print(f"[  SKIPPED ] {reason}")
    sys.exit(0)


def require(*tools):
    for tool in tools:
        if shutil.which(tool) is None and not os.path.exists(tool):
            skip(f"{tool} is not installed")


def wait_for(what, probe, seconds=30):
    """Calls probe until it gives a true value, which it returns; fails the test past seconds.
    A machine busy with the rest of the suite was seen to take more than 10 s to show a dialog."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"{what}: not within {seconds} s")


class Session:
    def __init__(self, bin_dir):
        self.bin_dir = os.path.abspath(bin_dir)
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="desktop_test_")
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                   "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE")}
        self.env["XDG_RUNTIME_DIR"] = self.folder

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=30, check=True).stdout

    def start_display(self, size="1280x1024x24"):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
                   pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise AssertionError("Xvfb gave no display number")
        self.env["DISPLAY"] = ":" + number

    def start_window_manager(self):
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        wait_for("openbox managing the screen", lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                 self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

    def start_accessibility_bus(self):
        daemon = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = daemon.stdout.readline().strip()
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def start_program(self, name, *arguments, environment=None):
        """The program in the session's folder, with environment's entries added."""
        process = subprocess.Popen([os.path.join(self.bin_dir, name), *arguments],
                                   cwd=self.folder, env={**self.env, **(environment or {})},
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.processes.append(process)
        return process

    def window(self, title):
        """The visible window titled exactly title, waited for; its X id in decimal."""
        def search():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                   env=self.env, capture_output=True, text=True)
            ids = found.stdout.split()
            return ids[-1] if ids else None
        return wait_for(f"the window {title}", search)
