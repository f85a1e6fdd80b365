#!/usr/bin/env python3
"""Opens big files in kalmo, kate, geany and featherpad (those installed) under a virtual X server with a
window manager, in one interleaved run, and prints the figures and kalmo's ratios against each peer.

Per editor and file: launch -> file shown -> editor idle, and the peak memory from the kernel
(VmHWM). For kalmo, "shown" is the first paint after the text is loaded and "idle" the moment the
event loop goes to sleep for good (KALMO_TRACE_IDLE trace); for the peers "shown" is their window
with the file's name in the title and "idle" the last moment their CPU time grew. The same CPU rule
is printed for kalmo too. After the open, Ctrl+End, a letter and a space are sent: kalmo reports the first
paint after each key and its idle point, both from the moment the key (not its modifier) reached the
editor; the peers their idle point, from the moment the key was sent.

Replace all (kalmo, kate and geany, whose keys are scripted): a copy of the file is opened, each editor's replace dialog is filled by its keys with "a" and
"b" (case-sensitive, plain text, whole document), and the time from the replace-all key to idle is
measured; the result is saved and its "a" and "b" bytes compared with `sed s/a/b/g` of the original.

Empty start-up (--measure startup): each editor started with no file and a fresh profile, in
interleaved rounds: launch -> window shown, the resident memory at rest (VmRSS 2 s after the CPU went
quiet) and the peak (VmHWM). "Shown" is the moment the window manager maps the editor's first window
(xev on the root window), for every editor alike; kalmo's first paint (trace) is printed beside it.

usage: run.py KALMO [--work DIR] [--rounds N] [--only NAME ...] [--editors kalmo,kate,geany,featherpad]
              [--measure open,replace,startup] [--startup-editors kalmo,featherpad,geany,kate]
              [--display :N]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MB = 1000 * 1000
# name -> generate.py arguments, and what is measured on it
# ("open": launch to idle and peak memory, "keys": Ctrl+End and one key after it, "replace": replace all
# "a" -> "b" in a copy of the file, checked against sed)
FILES = {
    "text10-lf.txt": (["text", 10 * MB, "utf-8", "lf"], {"replace"}),
    "text50-lf.txt": (["text", 50 * MB, "utf-8", "lf"], {"open", "keys", "replace"}),
    "text200-lf.txt": (["text", 200 * MB, "utf-8", "lf"], {"open"}),
    "text200-crlf.txt": (["text", 200 * MB, "utf-8", "crlf"], {"open"}),
    "text200-cp1250-lf.txt": (["text", 200 * MB, "cp1250", "lf"], {"open"}),
    "text200-cp1250-crlf.txt": (["text", 200 * MB, "cp1250", "crlf"], {"open"}),
    # a type with no colouring (a .txt file is coloured as Galaxy): the text needs no style bytes
    "log200-lf.log": (["text", 200 * MB, "utf-8", "lf"], {"open"}),
    "log200-cp1250-lf.log": (["text", 200 * MB, "cp1250", "lf"], {"open"}),
    "code20.cpp": (["cpp", 20 * MB], {"open", "keys"}),
    "oneline5.txt": (["oneline", 5 * MB], {"open", "keys"}),
}
QUIET = 1.5  # seconds without CPU growth that count as idle
TIMEOUT = 120


def now():
    return time.time()


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError):
        return None


def status_kb(pid, field):
    """A kB figure of /proc/PID/status ("VmHWM", "VmRSS")."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def peak_kb(pid):
    return status_kb(pid, "VmHWM")


def window_with(name):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


class CpuSampler(threading.Thread):
    """Samples a process's CPU time every 10 ms from its launch on."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.running = pid, [], True
        self.start()

    def run(self):
        while self.running:
            c = cpu_ticks(self.pid)
            if c is None:
                break
            self.samples.append((now(), c))
            time.sleep(0.01)

    def last_busy(self, since):
        """The last moment after `since` at which CPU time grew by more than one tick in 100 ms."""
        busy, window = since, []
        for t, c in list(self.samples):
            window.append((t, c))
            while window[0][0] < t - 0.1:
                window.pop(0)
            if t >= since and window[-1][1] - window[0][1] > 1:
                busy = t
        return busy

    def wait_idle(self, since):
        deadline = since + TIMEOUT
        while now() < deadline:
            if now() - self.last_busy(since) > QUIET:
                break
            time.sleep(0.1)
        return self.last_busy(since)


class Trace:
    """kalmo's KALMO_TRACE_IDLE lines: (event, seconds)."""

    def __init__(self, path):
        self.path = path

    def events(self):
        out = []
        with open(self.path, errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[1].isdigit():
                    out.append((parts[0], int(parts[1]) / 1000.0))
        return out

    def first(self, event, after):
        for e, t in self.events():
            if e == event and t >= after:
                return t
        return None

    def idle(self, after):
        """The first sleep after `after` that lasted at least 0.2 s (or did not end)."""
        ev = [(e, t) for e, t in self.events() if t >= after]
        for i, (e, t) in enumerate(ev):
            if e != "block":
                continue
            nxt = next((t2 for e2, t2 in ev[i + 1:] if e2 == "wake"), None)
            if nxt is None or nxt - t >= 0.2:
                return t
        return None


def launch(editor, kalmo, path, home, trace_path):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_CACHE_HOME=f"{home}/.cache")
    stderr = subprocess.DEVNULL
    if editor == "kalmo":
        env.update(KALMO_SETTINGS=f"{home}/settings.db", KALMO_DATA=f"{home}/data", KALMO_TRACE_IDLE="1")
        cmd = [kalmo, path] if path else [kalmo]
        stderr = open(trace_path, "w")
    elif editor == "kate":
        cmd = ["kate", "-n", path]
    elif editor == "featherpad":
        # Its settings live under XDG_CONFIG_HOME, fresh with the profile.
        cmd = ["featherpad", path]
    else:
        cmd = ["geany", "-i", "-c", f"{home}/geany", path]
    return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def key(window, keys):
    # Real key events (XTEST) to the active window; events sent to a window are ignored by some.
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", keys], capture_output=True)


def answer_first_run(kalmo, home, trace_path):
    """kalmo asks on its very first start whether to open its options; answered once, unmeasured."""
    proc = launch("kalmo", kalmo, "", home, trace_path)
    try:
        deadline = now() + 20
        while now() < deadline:
            dialog = window_with("UWAGA")
            if dialog:
                key(dialog, "Escape")
                time.sleep(0.5)
                break
            time.sleep(0.1)
    finally:
        stop(proc)


def warm(path):
    """Reads a file once so that every editor starts with it in the page cache. Cold pages of the
    cache may be reclaimed between runs; whoever went first would otherwise pay for the disk."""
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def launch_fresh(editor, kalmo, path, home):
    """Starts an editor on a file with a fresh profile in `home`, its CPU sampled from the launch on."""
    trace = Trace(os.path.join(home, "trace.txt"))
    if editor == "kalmo":
        answer_first_run(kalmo, home, trace.path)
    warm(path)
    t0 = now()
    proc = launch(editor, kalmo, path, home, trace.path)
    return trace, t0, proc, CpuSampler(proc.pid)


def wait_window(name, t0):
    window = None
    while now() < t0 + TIMEOUT and window is None:
        window = window_with(name)
        if window is None:
            time.sleep(0.01)
    return window


def measure(editor, kalmo, path, what):
    home = tempfile.mkdtemp(prefix=f"bench-{editor}-")
    name = os.path.basename(path)
    r = {}
    trace, t0, proc, sampler = launch_fresh(editor, kalmo, path, home)
    try:
        window = wait_window(name, t0)
        shown_title = now() - t0
        cpu_idle = sampler.wait_idle(t0) - t0
        r["cpu_idle"] = cpu_idle
        r["peak_mb"] = (peak_kb(proc.pid) or 0) / 1024  # MiB, as the kernel counts
        if editor == "kalmo":
            loaded = trace.first("loaded", t0)
            paint = trace.first("paint", loaded) if loaded else None
            idle = trace.idle(paint) if paint else None
            r["shown"] = paint - t0 if paint else None
            r["idle"] = idle - t0 if idle else None
        else:
            r["shown"] = shown_title
            r["idle"] = cpu_idle
        if "keys" in what and window:
            for label, keys in (("ctrl_end", "ctrl+End"), ("key", "x"), ("space", "space")):
                tk = now()
                key(window, keys)
                end = sampler.wait_idle(tk)
                if editor == "kalmo":
                    pressed = trace.first("key", tk)
                    paint = trace.first("paint", pressed) if pressed else None
                    idle = trace.idle(paint) if paint else None
                    r[label + "_paint"] = (paint - pressed) * 1000 if paint else None
                    r[label + "_idle"] = (idle - pressed) * 1000 if idle else None
                else:
                    r[label + "_idle"] = (end - tk) * 1000
    finally:
        sampler.running = False
        stop(proc)
        shutil.rmtree(home, ignore_errors=True)
    return r


def send(*steps):
    """Keys and text to whatever has the focus now (a dialog the editor opened), with a pause after each."""
    for kind, value, pause in steps:
        if kind == "key":
            subprocess.run(["xdotool", "key", value], capture_output=True)
        else:
            subprocess.run(["xdotool", "type", "--delay", "20", value], capture_output=True)
        time.sleep(pause)


# Per editor: the keys that open its replace dialog and fill it with "a" and "b" as a case-sensitive plain
# search of the whole document, and the key that starts replace all (timed from there to idle). The
# defaults of a fresh profile are assumed (kalmo and geany: case-insensitive, kate: match case on); the
# check against sed afterwards tells if one of them changed. The timed keys are accelerators, which both
# toolkits answer with a short press animation before the click (Qt 100 ms, GTK 250 ms).
FILL = ("key", "ctrl+a", 0.1), ("type", "a", 0.2), ("key", "Tab", 0.2), ("key", "ctrl+a", 0.1), ("type", "b", 0.3)
REPLACE_KEYS = {
    # Ctrl+H; "Uwzględnij wielkość liter" (Alt+U); Enter is OK: the search stops at the first match and
    # asks, "Tak na wszystkie" (Alt+W) replaces the rest.
    "kalmo": ((("key", "ctrl+h", 1.0),) + FILL + (("key", "alt+u", 0.5),), "alt+w"),
    # Ctrl+R opens the search-and-replace bar, mode "Plain text", Match case on; "Replace All" (Alt+A).
    "kate": ((("key", "ctrl+r", 1.0),) + FILL, "alt+a"),
    # Ctrl+H; "Case sensitive" (Alt+A); the "Replace All" expander (Alt+P); "In Document" (Alt+I).
    "geany": ((("key", "ctrl+h", 1.0),) + FILL + (("key", "alt+a", 0.5), ("key", "alt+p", 0.7)), "alt+i"),
}

_expected = {}


def expected_counts(path):
    """The number of "a" and "b" bytes in `sed s/a/b/g` of the file."""
    if path not in _expected:
        out = subprocess.run(["sed", "s/a/b/g", path], capture_output=True, check=True).stdout
        _expected[path] = (out.count(b"a"), out.count(b"b"))
    return _expected[path]


def byte_counts(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.count(b"a"), data.count(b"b")


def measure_replace(editor, kalmo, source):
    """Replace all "a" -> "b" in a copy of `source`: seconds from the replace-all key to idle, then saved and
    checked against sed. kalmo finds the first match before it asks; that part is timed from Enter to the
    question on the screen ("first")."""
    home = tempfile.mkdtemp(prefix=f"bench-{editor}-")
    path = os.path.join(home, os.path.basename(source))
    shutil.copyfile(source, path)
    name = os.path.basename(path)
    r = {}
    trace, t0, proc, sampler = launch_fresh(editor, kalmo, path, home)
    try:
        window = wait_window(name, t0)
        if window is None:
            r["error"] = "no window"
            return r
        sampler.wait_idle(t0)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
        steps, go = REPLACE_KEYS[editor]
        send(*steps)
        if editor == "kalmo":
            tf = now()
            send(("key", "Return", 0))
            while now() < tf + TIMEOUT and window_with("Zastąpić") is None:
                time.sleep(0.005)
            r["first"] = now() - tf
            sampler.wait_idle(tf)
        tk = now()
        send(("key", go, 0))
        end = sampler.wait_idle(tk)
        r["cpu_replace"] = end - tk
        if editor == "kalmo":
            idle = trace.idle(tk)
            r["replace"] = idle - tk if idle else None
        else:
            r["replace"] = r["cpu_replace"]
        before = os.stat(path).st_mtime_ns
        ts = now()
        key(window, "ctrl+s")
        while now() < ts + TIMEOUT and os.stat(path).st_mtime_ns == before:
            time.sleep(0.05)
        sampler.wait_idle(ts)
        got, want = byte_counts(path), expected_counts(source)
        if got != want:
            r["error"] = f"saved file has a={got[0]} b={got[1]}, sed gives a={want[0]} b={want[1]}"
    finally:
        sampler.running = False
        stop(proc)
        shutil.rmtree(home, ignore_errors=True)
    return r


# ---- empty start-up ---------------------------------------------------------------------------------

def launch_empty(editor, kalmo, home, trace_path):
    """Starts an editor with no file and a fresh profile in `home`."""
    if editor == "kalmo":
        return launch(editor, kalmo, "", home, trace_path)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_CACHE_HOME=f"{home}/.cache")
    cmd = {"kate": ["kate", "-n"], "geany": ["geany", "-i", "-c", f"{home}/geany"]}.get(editor, [editor])
    return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


class MapWatch(threading.Thread):
    """The moments top-level windows are mapped (the window manager's frames, children of the root), as X
    reports them: polling for a visible window costs a process per look and lags by tens of milliseconds."""

    def __init__(self):
        super().__init__(daemon=True)
        self.maps = []
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.start()
        time.sleep(0.3)  # connected before anything is launched

    def run(self):
        for line in self.proc.stdout:
            if line.startswith("MapNotify event"):
                self.maps.append(now())

    def first_after(self, t0, timeout):
        deadline = now() + timeout
        while now() < deadline:
            later = [t for t in self.maps if t >= t0]
            if later:
                return later[0]
            time.sleep(0.005)
        return None

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def measure_startup(editor, kalmo):
    """Launch -> window shown (and, for kalmo, its first paint), memory at rest and peak memory."""
    home = tempfile.mkdtemp(prefix=f"bench-{editor}-")
    trace = Trace(os.path.join(home, "trace.txt"))
    r = {}
    if editor == "kalmo":
        answer_first_run(kalmo, home, trace.path)
    maps = MapWatch()
    t0 = now()
    proc = launch_empty(editor, kalmo, home, trace.path)
    sampler = CpuSampler(proc.pid)
    try:
        shown = maps.first_after(t0, TIMEOUT)
        r["shown"] = (shown - t0) * 1000 if shown else None
        sampler.wait_idle(t0)
        if editor == "kalmo":
            paint = trace.first("paint", t0)
            r["painted"] = (paint - t0) * 1000 if paint else None
        time.sleep(2.0)
        r["rest_mb"] = (status_kb(proc.pid, "VmRSS") or 0) / 1024
        r["peak_mb"] = (peak_kb(proc.pid) or 0) / 1024
    finally:
        maps.close()
        sampler.running = False
        stop(proc)
        shutil.rmtree(home, ignore_errors=True)
    return r


def measure_startups(kalmo, rounds, editors):
    """Interleaved rounds of every installed editor; returns editor -> list of results."""
    if not shutil.which("xev"):
        print("empty start-up: needs xev (apt-get install x11-utils)", flush=True)
        return {}
    present = [e for e in editors if e == "kalmo" or shutil.which(e)]
    missing = [e for e in editors if e not in present]
    if missing:
        print("empty start-up: not installed, left out: " + " ".join(missing), flush=True)
    results = {}
    for rnd in range(rounds):
        for editor in present:
            r = measure_startup(editor, kalmo)
            results.setdefault(editor, []).append(r)
            print(f"round {rnd + 1} empty start-up {editor}: " +
                  ", ".join(f"{k}={fmt(v)}" for k, v in r.items()), flush=True)
    return results


def print_startups(results):
    def med(editor, key):
        vals = [r[key] for r in results.get(editor, []) if r.get(key) is not None]
        return statistics.median(vals) if vals else None

    print()
    print("empty start-up, median of the rounds")
    print("| editor | window shown ms | first paint ms | RSS at rest MiB | peak MiB |")
    print("|---|---|---|---|---|")
    for editor in results:
        print(f"| {editor} | {fmt(med(editor, 'shown'))} | {fmt(med(editor, 'painted'))} | "
              f"{med(editor, 'rest_mb') or 0:.1f} | {med(editor, 'peak_mb') or 0:.1f} |")
    if "kalmo" in results:
        print()
        print("kalmo / peer, empty start-up (below 1 is faster or smaller):")
        for peer in [e for e in results if e != "kalmo"]:
            parts = []
            for key, label in (("shown", "window shown"), ("rest_mb", "RSS at rest"), ("peak_mb", "peak memory")):
                a, b = med("kalmo", key), med(peer, key)
                if a is not None and b:
                    parts.append(f"{label} {a / b:.2f}")
            print(f"  vs {peer}: " + ", ".join(parts))


def start_display(display):
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = display
    os.environ.pop("QT_QPA_PLATFORM", None)
    time.sleep(1.0)
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return [wm, xvfb]


def fmt(v, unit=""):
    return "-" if v is None else f"{v:.2f}{unit}" if unit == " s" else f"{v:.0f}{unit}"


def print_replaces(names, editors, replaces):
    """The best of the rounds: replace-all key -> idle, for kalmo also Enter -> first match asked and the two
    together (the best round's sum), and kalmo's ratios against each peer."""

    def best(name, editor, key):
        vals = [r[key] for r in replaces.get((name, editor), []) if r.get(key) is not None]
        return min(vals) if vals else None

    def total(name, editor):
        vals = [r["replace"] + r.get("first", 0) for r in replaces.get((name, editor), [])
                if r.get("replace") is not None]
        return min(vals) if vals else None

    print()
    print('replace all "a" -> "b", case-sensitive, plain, whole document; best of the rounds, checked against sed')
    print("| file | editor | first match s | replace all s | CPU idle s | together s |")
    print("|---|---|---|---|---|---|")
    for name in names:
        for editor in editors:
            m = lambda k: best(name, editor, k)
            print(f"| {name} | {editor} | {fmt(m('first'), ' s')} | {fmt(m('replace'), ' s')} | "
                  f"{fmt(m('cpu_replace'), ' s')} | {fmt(total(name, editor), ' s')} |")
    print()
    print("kalmo / peer, replace all (below 1 is faster):")
    for name in names:
        for peer in [e for e in editors if e != "kalmo"]:
            parts = []
            for label, a, b in (("replace all", best(name, "kalmo", "replace"), best(name, peer, "replace")),
                                ("with first match", total(name, "kalmo"), total(name, peer))):
                if a is not None and b:
                    parts.append(f"{label} {a / b:.2f}")
            print(f"  {name} vs {peer}: " + ", ".join(parts))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("kalmo")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "kalmo-editor-bench"))
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--editors", default="kalmo,kate,geany,featherpad",
                    help="peers that are not installed are left out, with a note")
    ap.add_argument("--measure", default="open,replace", help="open (with its keys), replace and/or startup")
    ap.add_argument("--startup-editors", default="kalmo,featherpad,geany,kate",
                    help="the editors of the empty start-up (those not installed are left out)")
    ap.add_argument("--display", default=os.environ.get("KALMO_BENCH_DISPLAY", ":47"),
                    help="the virtual X server's display (default $KALMO_BENCH_DISPLAY or :47)")
    args = ap.parse_args()
    editors = args.editors.split(",")
    measures = set(args.measure.split(","))
    # The peers and the key sender are not build dependencies; say which package is missing.
    if not shutil.which("xdotool"):
        sys.exit("missing: xdotool (apt-get install xdotool)")
    absent = [e for e in editors if e != "kalmo" and not shutil.which(e)]
    if absent:
        print("left out, not installed: " + " ".join(absent) + " (apt-get install " + " ".join(absent) + ")")
        editors = [e for e in editors if e not in absent]
    os.makedirs(args.work, exist_ok=True)
    names = [n for n in args.only or list(FILES) if FILES[n][1] & measures]
    opened = [n for n in names if "open" in measures and "open" in FILES[n][1]]
    replaced = [n for n in names if "replace" in measures and "replace" in FILES[n][1]]
    for name in names:
        path = os.path.join(args.work, name)
        if not os.path.exists(path):
            gen = [str(a) for a in FILES[name][0]]
            subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), gen[0], path] + gen[1:], check=True)
    procs = start_display(args.display)
    results, replaces, startups = {}, {}, {}
    try:
        if "startup" in measures:
            startups = measure_startups(os.path.abspath(args.kalmo), args.rounds, args.startup_editors.split(","))
        for rnd in range(args.rounds):
            for name in opened:
                for editor in editors:
                    r = measure(editor, os.path.abspath(args.kalmo), os.path.join(args.work, name), FILES[name][1])
                    results.setdefault((name, editor), []).append(r)
                    print(f"round {rnd + 1} {name} {editor}: " +
                          ", ".join(f"{k}={fmt(v)}" if k.endswith(("_paint", "_idle")) or k == "peak_mb"
                                    else f"{k}={fmt(v, ' s')}" for k, v in r.items()), flush=True)
            for name in replaced:
                # The replace dialog is driven by each editor's own keys, known for some of them.
                for editor in [e for e in editors if e in REPLACE_KEYS]:
                    r = measure_replace(editor, os.path.abspath(args.kalmo), os.path.join(args.work, name))
                    if "error" in r:
                        print(f"round {rnd + 1} replace {name} {editor}: FAILED: {r['error']}", flush=True)
                        continue
                    replaces.setdefault((name, editor), []).append(r)
                    print(f"round {rnd + 1} replace {name} {editor}: " +
                          ", ".join(f"{k}={fmt(v, ' s')}" for k, v in r.items()), flush=True)
    finally:
        for p in procs:
            p.terminate()
            p.wait()

    def med(name, editor, key):
        vals = [r[key] for r in results.get((name, editor), []) if r.get(key) is not None]
        return statistics.median(vals) if vals else None

    def spread(name, editor, key, unit=""):
        """The median, and the range of the rounds after it when they differ."""
        vals = [r[key] for r in results.get((name, editor), []) if r.get(key) is not None]
        if not vals:
            return "-"
        text = fmt(statistics.median(vals), unit)
        if len(vals) > 1 and min(vals) != max(vals):
            text += f" ({fmt(min(vals), unit).split()[0]}–{fmt(max(vals), unit)})"
        return text

    if opened:
        print()
        print(f"median of {args.rounds} interleaved rounds (range of the rounds in brackets)")
        print("| file | editor | shown s | idle s | CPU idle s | peak MiB | peak x file | Ctrl+End paint/idle ms "
              "| key paint/idle ms | space paint/idle ms |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for name in opened:
            file_bytes = os.path.getsize(os.path.join(args.work, name))
            for editor in editors:
                m = lambda k: med(name, editor, k)
                peak = m("peak_mb")
                times = f"{peak * 1024 * 1024 / file_bytes:.2f}" if peak else "-"
                print(f"| {name} | {editor} | {fmt(m('shown'), ' s')} | {spread(name, editor, 'idle', ' s')} | "
                      f"{spread(name, editor, 'cpu_idle', ' s')} | {fmt(peak)} | {times} | {fmt(m('ctrl_end_paint'))} / "
                      f"{spread(name, editor, 'ctrl_end_idle')} | {fmt(m('key_paint'))} / "
                      f"{spread(name, editor, 'key_idle')} | {fmt(m('space_paint'))} / "
                      f"{spread(name, editor, 'space_idle')} |")
        print()
        print("kalmo / peer (below 1 is faster or smaller):")
        for name in opened:
            for peer in [e for e in editors if e != "kalmo"]:
                parts = []
                for key, label in (("idle", "idle"), ("cpu_idle", "CPU idle"), ("peak_mb", "peak memory"),
                                   ("ctrl_end_idle", "Ctrl+End idle"), ("key_idle", "key idle"),
                                   ("space_idle", "space idle")):
                    a, b = med(name, "kalmo", key), med(name, peer, key)
                    if a is not None and b:
                        parts.append(f"{label} {a / b:.2f}")
                print(f"  {name} vs {peer}: " + ", ".join(parts))
        if "kalmo" in editors and all(n in opened for n in ("text50-lf.txt", "text200-lf.txt")):
            a, b = med("text50-lf.txt", "kalmo", "idle"), med("text200-lf.txt", "kalmo", "idle")
            if a and b:
                print(f"  kalmo 200 MB / 50 MB idle time: {b / a:.2f}")

    if replaced:
        print_replaces(replaced, [e for e in editors if e in REPLACE_KEYS], replaces)

    if startups:
        print_startups(startups)


if __name__ == "__main__":
    main()
