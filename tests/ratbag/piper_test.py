#!/usr/bin/python3
"""Debian's Piper on the service and the virtual mouse, as a user drives it.

Started by tx90r4-ratbag (which starts the service itself here) in a private
X server and session bus, Piper is driven through its accessibility tree:
a resolution, the report rate, "Left Handed", a profile deleted (this
mouse always has five: put back, with Piper's own notice), the LED, then
Apply. Mouse.ini and the virtual mouse's memory must hold the changes,
and Piper must still run. Usage: piper_test.py BIN_DIR [SCREENSHOT.png].
Exits 77 (skipped) only when Piper or the accessibility tools are missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


for tool, package in (("piper", "piper"), ("dbus-send", "dbus")):
    if shutil.which(tool) is None:
        skip("{} is not installed (Debian package {}; scripts/setup installs it)".format(
            tool, package))
try:
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    from dogtail import config as dogtail_config
except (ImportError, ValueError) as e:
    skip("the accessibility tools are missing ({}; Debian packages python3-dogtail, "
         "at-spi2-core, gir1.2-gtk-3.0: scripts/setup installs them)".format(e))
if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    sys.exit("run it under xvfb-run and dbus-run-session, as CTest does")

BIN = os.path.abspath(sys.argv[1])
SHOT = sys.argv[2] if len(sys.argv) > 2 else None
home = tempfile.mkdtemp(prefix="tx90r4-piper-")
os.environ["XDG_CONFIG_HOME"] = os.path.join(home, "config")
os.environ["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
os.environ["XDG_STATE_HOME"] = os.path.join(home, "state")
os.makedirs(os.environ["XDG_CONFIG_HOME"])
os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700)
# No animations: a revealed search bar or row is in place at once, where
# the clicks go.
os.makedirs(os.path.join(os.environ["XDG_CONFIG_HOME"], "gtk-3.0"))
with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "gtk-3.0", "settings.ini"), "w") as f:
    f.write("[Settings]\ngtk-enable-animations=0\n")
os.environ["GTK_MODULES"] = "gail:atk-bridge"
os.environ.pop("NO_AT_BRIDGE", None)
INI = os.path.join(os.environ["XDG_CONFIG_HOME"], "TX90R4", "GamingMouse", "Mouse.ini")

dogtail_config.config.searchShowingOnly = True
dogtail_config.config.searchCutoffCount = 10
dogtail_config.config.logDebugToFile = False
from dogtail import tree  # noqa: E402 (reads the configuration above)

started = []
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


def wait_for(condition, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=30)


def bus_owner_pid():
    reply = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                "string:org.freedesktop.ratbag1")
    found = re.search(r"uint32 (\d+)", reply.stdout)
    return int(found.group(1)) if found else None


def memory():
    """The virtual mouse's memory: lines of an address and its bytes, in hex."""
    data = bytearray(0x1000)
    for line in run(os.path.join(BIN, "tx90r4-vmouse"), "dump").stdout.splitlines():
        parts = line.split()
        if len(parts) == 2:
            address, chunk = int(parts[0], 16), bytes.fromhex(parts[1])
            if len(data) < address + len(chunk):
                data.extend(bytes(address + len(chunk) - len(data)))
            data[address:address + len(chunk)] = chunk
    return bytes(data)


def ini_value(key):
    try:
        with open(INI, encoding="utf-8-sig", errors="replace") as f:
            for line in f:
                name, _, value = line.partition("=")
                if name.strip().lower() == key.lower():
                    return value.strip()
    except OSError:
        pass
    return None


def node(root, role, name=None, contains=None):
    """The first showing node of a role, by its name or part of it."""
    def matches(n):
        try:
            if n.roleName != role:
                return False
            return (name is None or n.name == name) and (contains is None or contains in n.name)
        except Exception:  # a node that went away
            return False
    found = []
    wait_for(lambda: found.append(root.findChild(matches, retry=False, requireResult=False))
             or found[-1] is not None, 10)
    if not found or found[-1] is None:
        raise RuntimeError("no {} {!r} in {}".format(role, name or contains, root))
    return found[-1]


def press(n):
    for action in ("click", "press", "activate"):
        if action in n.actions:
            n.doActionNamed(action)
            return
    n.click()


def dialog_apply(app):
    dialogs = [d for d in app.children if d.roleName == "dialog" and d.showing]
    if not dialogs:
        raise RuntimeError("no dialog open")
    press(node(dialogs[-1], "push button", "Apply"))
    wait_for(lambda: not any(d.roleName == "dialog" and d.showing for d in app.children), 5)


def screenshot(path):
    window = Gdk.get_default_root_window()
    pixbuf = Gdk.pixbuf_get_from_window(window, 0, 0, window.get_width(), window.get_height())
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    pixbuf.savev(path, "png", [], [])


piper = None
try:
    # A window manager, as a desktop has: it gives the dialogs the pointer
    # and the keyboard.
    if shutil.which("openbox"):
        started.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
    started.append(subprocess.Popen([os.path.join(BIN, "tx90r4-vmouse")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    # The launcher starts the service, which is not running yet.
    piper = subprocess.Popen([os.path.join(BIN, "tx90r4-ratbag")], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
    check(wait_for(lambda: bus_owner_pid() is not None), "the launcher started the service")
    service = bus_owner_pid()
    check(wait_for(lambda: ini_value("PollingRate") is not None), "the service wrote Mouse.ini")
    app = None

    def find_app():
        global app
        try:
            app = tree.root.application("piper")
            return True
        except Exception:
            return False
    if not wait_for(find_app, 30):
        raise RuntimeError("Piper does not show in the accessibility tree")
    before = memory()

    # A resolution: the first stage's row opens its slider (and makes the
    # stage active); the slider takes a DPI the mouse has.
    press(node(app, "radio button", "Resolutions"))
    row = node(app, "label", contains=" DPI").parent.parent.parent
    row.click()
    dogtail_config.config.searchShowingOnly = False
    slider = node(row, "slider")
    dogtail_config.config.searchShowingOnly = True
    slider.value = 2500
    check(wait_for(lambda: node(app, "label", contains=" DPI").name == "2500 DPI", 5),
          "the resolution row shows 2500 DPI")
    press(node(app, "radio button", "1000"))

    # Buttons: Left Handed (two writes, judged together at the commit).
    press(node(app, "radio button", "Buttons"))
    press(node(app, "push button", "Left mouse button click"))
    press(node(app, "radio button", contains="Left"))
    dialog_apply(app)
    check(wait_for(lambda: ini_value("ButtonAssigned1") is not None), "Mouse.ini has buttons")

    # A profile deleted in the profile list: this mouse always has its five,
    # so the service takes it and puts it back, and Piper shows its notice.
    press(node(app, "toggle button", "Profile 1"))
    dogtail_config.config.searchShowingOnly = False
    # Each row's delete button, known by its tooltip; the second profile's.
    delete = app.findChildren(lambda n: n.roleName == "push button" and
                              n.description.startswith("Remove this profile"))[1]
    dogtail_config.config.searchShowingOnly = True
    press(delete)
    check(wait_for(lambda: node(app, "label", contains="Something went wrong").showing, 5),
          "Piper shows its notice that the change was put back")
    check(piper.poll() is None, "Piper still runs after a choice the mouse cannot do")
    enabled = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.ratbag1",
                  "/org/freedesktop/ratbag1/device/tx90r4/p1",
                  "org.freedesktop.DBus.Properties.Get",
                  "string:org.freedesktop.ratbag1.Profile", "string:Enabled").stdout
    check("boolean true" in enabled, "profile 2 is still there")
    press(node(app, "toggle button", "Profile 1"))

    # The LED: breathing, from Piper's LED dialog.
    press(node(app, "radio button", "LEDs"))
    led = [b for b in app.findChildren(lambda n: n.roleName == "push button" and n.showing)
           if b.name in ("Off", "Solid", "Cycle", "Breathing")]
    press(led[0])
    press(node(app, "radio button", "Breathing"))
    dialog_apply(app)

    if SHOT:
        press(node(app, "radio button", "Buttons"))
        time.sleep(0.5)  # the page's drawing, for the picture only
        screenshot(SHOT)
    press(node(app, "push button", "Apply"))

    check(wait_for(lambda: ini_value("PollingRate") == "1"), "Mouse.ini: 1000 reports a second")
    check(wait_for(lambda: ini_value("LedMode") == "2"), "Mouse.ini: the LED breathes")
    def mouse_has(address, hex_bytes):
        data = memory()
        want = bytes.fromhex(hex_bytes)
        return data[address:address + len(want)] == want
    # Profile 1's buttons from 64 + 66, four bytes each: right click on the
    # left button, left click on the right one.
    check(wait_for(lambda: mouse_has(64 + 66, "8200000081000000")),
          "the mouse: left handed")
    check(memory()[256 + 66:256 + 66 + 36] == before[256 + 66:256 + 66 + 36],
          "the mouse: profile 2's buttons are as they were")
    check(wait_for(lambda: mouse_has(0x32, "010001000100")), "the mouse: 1000 reports a second")
    check(piper.poll() is None, "Piper still runs at the end")
finally:
    if piper is not None and piper.poll() is None:
        piper.terminate()
        try:
            piper.wait(5)
        except subprocess.TimeoutExpired:
            piper.kill()
    if piper is not None and piper.stdout is not None:
        out = piper.stdout.read()
        if "Traceback" in out:
            failures.append("Piper printed a traceback")
            print(out)
    pid = bus_owner_pid()
    if pid:
        os.kill(pid, 15)
    for p in started:
        p.terminate()
        p.wait(5)
    shutil.rmtree(home, ignore_errors=True)

if failures:
    print("{} check(s) failed".format(len(failures)))
    sys.exit(1)
print("all checks passed")
