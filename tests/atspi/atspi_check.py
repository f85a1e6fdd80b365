#!/usr/bin/env python3
"""Reads kalmo as a screen reader does, over AT-SPI: the editor's text and caret, the menu bar's
items, and the focused control of three dialogs. Everything runs privately: a virtual X server, a
session bus, the accessibility bus and its registry, and kalmo on a Polish text file.

usage: atspi_check.py KALMO [--display :N] [--keep DIR] [--dialogs KEYS,KEYS,...]
Prints what it read; exits 0 when every check passed, 1 when one failed, 77 when a tool is missing.

How the accessibility bus is found, and why a plain start may show nothing
---------------------------------------------------------------------------
A Qt 5 program looks for the accessibility bus in two places: the AT_SPI_BUS property of the X
root window, read synchronously while its bridge starts, and the org.a11y.Bus service on the
session bus, whose GetAddress it calls asynchronously. With QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (or
org.a11y.Status.ScreenReaderEnabled true) the bridge counts as enabled at once and switches itself
on at the next turn of the event loop. If the answer to GetAddress has not arrived by then (a
busy machine, a bus launched on demand), it registers the program on a connection that is not
open yet, logs "qt.accessibility.atspi: Error in contacting registry: Not connected to D-Bus
server" and never tries again: the program is missing from the registry for its whole life.
at-spi-bus-launcher of Debian 12 does not set the root-window property, and a property set by
hand on Xvfb disappears as soon as the program that set it disconnects, because Xvfb resets itself
when its last client leaves. The recipe therefore is:
  1. XDG_RUNTIME_DIR: a private 0700 folder (the launcher puts the bus socket in it; without it the
     socket goes to ~/.cache and the runtime folder Qt expects is missing);
  2. a session bus of our own (dbus-daemon --session), DBUS_SESSION_BUS_ADDRESS for everyone;
  3. at-spi-bus-launcher --launch-immediately on it (the registry, at-spi2-registryd, is started
     by the accessibility bus on first use);
  4. org.a11y.Status.IsEnabled set true, for clients that ask;
  5. the root window's AT_SPI_BUS property set to org.a11y.Bus.GetAddress's answer, so that Qt has
     the address before its bridge starts; Xvfb started with -noreset, or the property is gone as
     soon as the program that set it disconnects;
  6. the program started with QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TEXT = "Zażółć gęślą jaźń.\r\nDruga linia z 😀 i 𝒜.\r\nkoniec"
# Offsets count UTF-16 units, as Qt's own text widgets give them: a character beyond the 16-bit
# range counts two.
UNITS = len(TEXT.encode("utf-16-le")) // 2
# Three dialogs opened by their shortcuts: find, replace, open.
DIALOGS = ["ctrl+f", "ctrl+h", "ctrl+o"]
TIMEOUT = 30

failures = []


def check(ok, what):
    print(("ok     " if ok else "FAILED ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(predicate, timeout=TIMEOUT, step=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = predicate()
        except Exception:  # the tree changes under us while windows open and close
            value = None
        if value:
            return value
        time.sleep(step)
    return None


class World:
    """The private desktop: X server, session bus, accessibility bus; stopped in reverse order."""

    def __init__(self, display, root, root_property=True):
        self.procs = []
        self.root = root
        run = os.path.join(root, "run")
        home = os.path.join(root, "home")
        os.makedirs(run, mode=0o700)
        os.makedirs(home)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=home,
                        XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
                        XDG_CACHE_HOME=f"{home}/.cache", LC_ALL="C.UTF-8")
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        # -noreset: without it the server resets when its last client leaves, and the root
        # window's properties go with it (xprop setting one is such a client). -displayfd: the
        # server takes a free display number itself, however many run at once.
        if display:
            self.start(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"])
            if not wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"), 10):
                raise RuntimeError("Xvfb did not start")
        else:
            read, write = os.pipe()
            self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        "-noreset"], pass_fds=(write,))
            os.close(write)
            with os.fdopen(read) as f:
                number = f.readline().strip()
            if not number:
                raise RuntimeError("Xvfb did not start")
            display = ":" + number
        self.env["DISPLAY"] = display
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        address = wait_for(self.a11y_address, 10)
        if not address:
            raise RuntimeError("at-spi-bus-launcher did not answer on the session bus")
        self.a11y = address
        self.dbus_send("org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                       "variant:boolean:true")
        if root_property:
            subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address],
                           env=self.env, check=True)

    def start(self, cmd, **kw):
        proc = subprocess.Popen(cmd, env=self.env, stderr=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def dbus_send(self, method, *args):
        return subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", method, *args], env=self.env, capture_output=True, text=True)

    def a11y_address(self):
        r = self.dbus_send("org.a11y.Bus.GetAddress")
        return r.stdout.strip() if r.returncode == 0 else None

    def stop(self):
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for proc in reversed(self.procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()


def descendants(acc, depth=0):
    if acc is None or depth > 40:
        return
    yield acc
    for i in range(acc.childCount):
        yield from descendants(acc.getChildAtIndex(i), depth + 1)


def find(acc, predicate):
    return next((a for a in descendants(acc) if predicate(a)), None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kalmo")
    parser.add_argument("--display")
    parser.add_argument("--keep", help="a folder for kalmo's log and the private files, kept afterwards")
    parser.add_argument("--no-root-property", action="store_true",
                        help="leave out step 5 of the recipe, to see what Qt does without it")
    parser.add_argument("--dialogs", default=",".join(DIALOGS), help="the shortcuts that open the dialogs")
    args = parser.parse_args()
    for tool in ("Xvfb", "dbus-daemon", "dbus-send", "xprop", "xdotool", "/usr/libexec/at-spi-bus-launcher"):
        if not shutil.which(tool):
            print(f"missing: {tool}")
            return 77
    root = args.keep or tempfile.mkdtemp(prefix="kalmo-atspi-")
    os.makedirs(root, exist_ok=True)
    world = World(args.display, os.path.join(root, "world-%d" % os.getpid()),
                  not args.no_root_property)
    # The library reads these when it is loaded.
    os.environ.update({k: world.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
    try:
        import pyatspi
        from gi.repository import GLib
    except ImportError:
        world.stop()
        print("missing: python3-pyatspi")
        return 77
    kalmo = None
    log = open(os.path.join(root, "kalmo.log"), "w")
    try:
        path = os.path.join(root, "polski.txt")
        with open(path, "wb") as f:
            f.write(TEXT.encode("utf-8"))
        env = dict(world.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   KALMO_SETTINGS=os.path.join(root, "settings.sqlite"), KALMO_DATA=os.path.join(root, "data"),
                   QT_LOGGING_RULES="qt.accessibility.atspi=true")
        kalmo = subprocess.Popen([args.kalmo, path], env=env, stdout=log, stderr=log, start_new_session=True)
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((a for a in desktop if a is not None and "kalmo" in (a.name or "").lower()), None))
        check(app is not None, "kalmo is on the accessibility registry")
        if app is None:
            log.flush()
            with open(log.name) as f:
                print("kalmo said: " + "".join(line for line in f if "atspi" in line))
            return 1

        # The first start asks whether to open the options: a dialog read like the others.
        question = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG
                                         or "UWAGA" in (a.name or "")), 10)
        if question is not None:
            focused = wait_for(lambda: find(question, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED)))
            print(f"first-start question '{question.name}': focused {focused.getRoleName() if focused else None}"
                  f" '{focused.name if focused else ''}'")
            win = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "UWAGA"], env=world.env,
                                                  capture_output=True, text=True).stdout.split())
            if win:
                subprocess.run(["xdotool", "windowfocus", "--sync", win[0]], env=world.env)
                subprocess.run(["xdotool", "key", "Escape"], env=world.env)
            wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG) is None, 10)

        # The editor's text and caret.
        editor = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                                       and a.getState().contains(pyatspi.STATE_MULTI_LINE)))
        check(editor is not None, "the editor is in the tree")
        if editor is None:
            return 1
        text = editor.queryText()
        whole = text.getText(0, -1)
        print(f"editor: {text.characterCount} characters, caret at {text.caretOffset}: {whole!r}")
        check(whole == TEXT, "the editor's text is the file's")
        check(text.characterCount == UNITS, "its length counts UTF-16 units")
        target = TEXT.index("😀") + 2
        text.setCaretOffset(target)
        check(wait_for(lambda: text.caretOffset == target, 5) is not None, f"caret set to {target} and read back")
        line, start, end = text.getTextAtOffset(target, pyatspi.TEXT_BOUNDARY_LINE_START)
        print(f"line at the caret: {line!r} ({start}-{end})")
        check(line.startswith("Druga linia"), "the caret's line")
        word, start, end = text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START)
        check(word == "Zażółć", f"the word at offset 2: {word!r}")

        # Typing, heard as a screen reader hears it: the inserted text with its offset, the caret.
        heard = []
        listener = lambda event: heard.append((event.type, event.detail1, event.any_data))
        pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert", "object:text-caret-moved")
        main_window = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Kalmo"],
                                                      env=world.env, capture_output=True, text=True).stdout.split())
        subprocess.run(["xdotool", "windowfocus", "--sync", main_window[-1]], env=world.env)
        text.setCaretOffset(UNITS)
        subprocess.run(["xdotool", "type", "--delay", "20", "abc"], env=world.env)

        def pump():
            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)
            return any(t.startswith("object:text-changed:insert") for t, _, _ in heard) and \
                any(t.startswith("object:text-caret-moved") and o == UNITS + 3 for t, o, _ in heard)

        wait_for(pump, 10)
        pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert", "object:text-caret-moved")
        inserted = "".join(str(d) for t, _, d in heard if t.startswith("object:text-changed:insert"))
        print(f"heard while typing: {heard}")
        check(inserted == "abc", f"the typed text was told: {inserted!r}")
        check(any(t.startswith("object:text-caret-moved") and o == UNITS + 3 for t, o, _ in heard),
              "the caret's move after it was told")
        check(text.getText(0, -1) == TEXT + "abc", "the text read after typing")
        # Undone, so that no dialog asks about saving.
        for _ in range(3):
            if text.getText(0, -1) == TEXT:
                break
            subprocess.run(["xdotool", "key", "ctrl+z"], env=world.env)
            wait_for(lambda: text.getText(0, -1) != TEXT + "abc", 2)
        check(text.getText(0, -1) == TEXT, "typing undone")

        # The menu bar's items.
        bar = find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_BAR)
        items = [bar.getChildAtIndex(i).name for i in range(bar.childCount)] if bar else []
        print("menu bar: " + " | ".join(items))
        check(len(items) > 3 and all(items), "the menu bar's items have names")

        # Three dialogs: the control that has the focus when each opens.
        main_name = wait_for(lambda: next(w.name for w in app if w is not None and w.name.startswith("Kalmo")))

        def dialog():
            return next((w for w in app if w is not None and w.name and w.name != main_name), None)

        for keys in args.dialogs.split(","):
            subprocess.run(["xdotool", "windowfocus", "--sync", main_window[-1]], env=world.env)
            subprocess.run(["xdotool", "key", keys], env=world.env)
            window = wait_for(dialog, 10)
            focused = window and wait_for(
                lambda: find(window, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED) and a != window), 10)
            name = focused.name if focused else None
            print(f"{keys}: window '{window.name if window else None}', focused "
                  f"{focused.getRoleName() if focused else None} '{name}'")
            check(bool(name), f"the focused control of the window {keys} opens has a name")
            subprocess.run(["xdotool", "key", "Escape"], env=world.env)
            wait_for(lambda: dialog() is None, 5)
    finally:
        if kalmo is not None:
            try:
                os.killpg(kalmo.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            kalmo.wait()
        world.stop()
        log.close()
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)
    print("all checks passed" if not failures else f"{len(failures)} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
