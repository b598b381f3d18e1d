#!/usr/bin/python3
"""The editor's window closed as an X11 window manager closes it.

The title bar's close button, Alt+F4 and the window menu's Close all reach an X11 program as one
WM_DELETE_WINDOW message. The GUI tests send the close request inside the process; this test runs the real
editor on a virtual X server (Xvfb), sends it the message from outside, and looks at what the user would see:
which windows are mapped, whether the program ends, and what the file holds afterwards.

  title_bar_close_x11.py ORVCFG SAMPLE_ORV_CFG
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol
from Xlib.ext import xtest

MAIN_TITLE = "Orvane - konfigurace"
BOX_TITLE = "Pozor"
TIMEOUT = 30  # seconds; the sanitized editor starts slowly on a busy machine


class XServer:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.display = display.Display(self.name)

    def close(self):
        self.display.close()
        self.process.terminate()
        self.process.wait()


def title(window):
    try:
        name = window.get_full_text_property(window.display.get_atom("_NET_WM_NAME"))
        return name if name is not None else window.get_wm_name()
    except Exception:  # the window went away while it was looked at
        return None


def mapped_windows(d, wanted):
    found = []
    for window in d.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
        except Exception:
            continue
        if title(window) == wanted:
            found.append(window)
    return found


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def wait_for_window(d, wanted):
    return wait_for('a window "%s"' % wanted, lambda: mapped_windows(d, wanted))[0]


def send_close(d, window):
    """What a window manager sends for the title bar's close button."""
    message = protocol.event.ClientMessage(
        window=window, client_type=d.get_atom("WM_PROTOCOLS"),
        data=(32, [d.get_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()


def click(d, window, x, y):
    """A mouse click at (x, y) in the window, through the X server's test extension, as a real mouse."""
    origin = window.translate_coords(d.screen().root, 0, 0)
    xtest.fake_input(d, X.MotionNotify, x=x - origin.x, y=y - origin.y)
    d.sync()
    time.sleep(0.1)
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def stays(what, condition, seconds=1.5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not condition():
            raise AssertionError(what)
        time.sleep(0.05)


def set_writable(path, writable):
    mode = os.stat(path).st_mode
    os.chmod(path, mode | stat.S_IWUSR if writable else mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))


class Editor:
    def __init__(self, program, server, folder):
        env = dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        env.pop("WAYLAND_DISPLAY", None)
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program, "/c" + os.path.join(folder, "orv.cfg")], cwd=folder, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def wait_for_end(self):
        wait_for("the editor to end", lambda: not self.running())
        if self.process.returncode != 0:
            self.output.seek(0)
            raise AssertionError("the editor ended with %d: %s" % (self.process.returncode,
                                                                  self.output.read().decode(errors="replace")))

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()


def plain_close(program, server, folder, original):
    editor = Editor(program, server, folder)
    try:
        window = wait_for_window(server.display, MAIN_TITLE)
        time.sleep(1)  # the window's first moments: its activation and the status files
        send_close(server.display, window)
        editor.wait_for_end()
    finally:
        editor.kill()
    assert read(folder) == original, "a close without Použít changed the file"


def view_only_close(program, server, folder, original):
    path = os.path.join(folder, "orv.cfg")
    set_writable(path, False)  # locked: the editor opens it view-only and says so
    editor = Editor(program, server, folder)
    try:
        window = wait_for_window(server.display, MAIN_TITLE)
        notice = wait_for_window(server.display, BOX_TITLE)
        send_close(server.display, notice)
        wait_for("the locked notice to go", lambda: not mapped_windows(server.display, BOX_TITLE))
        send_close(server.display, window)
        editor.wait_for_end()
    finally:
        editor.kill()
    assert read(folder) == original, "a view-only editor changed the file"
    assert not os.stat(path).st_mode & stat.S_IWUSR, "a view-only editor cleared the lock"
    set_writable(path, True)


def close_after_refused_apply(program, server, folder, original):
    path = os.path.join(folder, "orv.cfg")
    editor = Editor(program, server, folder)
    try:
        d = server.display
        window = wait_for_window(d, MAIN_TITLE)
        time.sleep(1)
        set_writable(path, False)  # the save must fail: another program locked the file after the load
        geometry = window.get_geometry()
        # "Použít" stands left of "Zavřít" in the window's bottom right corner.
        click(d, window, geometry.width - 150, geometry.height - 20)
        box = wait_for_window(d, BOX_TITLE)
        send_close(d, box)
        wait_for("the failed save's box to go", lambda: not mapped_windows(d, BOX_TITLE))
        assert editor.running()

        # The title bar's close still means "apply": it checks and saves again, and says why it cannot.
        send_close(d, window)
        box = wait_for_window(d, BOX_TITLE)
        send_close(d, box)
        wait_for("the second box to go", lambda: not mapped_windows(d, BOX_TITLE))
        stays("the window closed although the save failed", lambda: editor.running() and mapped_windows(d, MAIN_TITLE))
        assert read(folder) == original

        set_writable(path, True)
        send_close(d, window)
        editor.wait_for_end()
    finally:
        editor.kill()
    saved = read(folder)
    assert saved != original and saved.startswith(b";"), "the close after a refused Použít did not save"


def read(folder):
    with open(os.path.join(folder, "orv.cfg"), "rb") as f:
        return f.read()


def main():
    program, sample = os.path.abspath(sys.argv[1]), sys.argv[2]
    server = XServer()
    failures = 0
    try:
        for case in (plain_close, view_only_close, close_after_refused_apply):
            with tempfile.TemporaryDirectory() as folder:
                shutil.copyfile(sample, os.path.join(folder, "orv.cfg"))
                set_writable(os.path.join(folder, "orv.cfg"), True)
                try:
                    case(program, server, folder, read(folder))
                    print("PASS", case.__name__)
                except AssertionError as e:
                    failures += 1
                    print("FAIL", case.__name__ + ":", e)
    finally:
        server.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
