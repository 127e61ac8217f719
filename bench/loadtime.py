#!/usr/bin/env python3
"""Starts a browser program once, waits until its start page has finished
loading, and reports how long that took and what the whole process tree then
holds in memory (sum of PSS) and burns in CPU over the next seconds.

    loadtime.py --program tovia|bare --page tiny|long [--compositing on|off|auto] [--rules N]
                [--home warm|fresh] [--idle SECONDS --window active|inactive]

The page is served on 127.0.0.1 by this script; its onload handler requests
/loaded, which marks the end of the load. Besides start to onload, it reports
start to the engine's request for the page (as the server sees it) and start
to the page's navigation start (its performance.timeOrigin, against the wall
clock at start). A fresh home is emptied first, so that the program creates
its stores as on a first start; a warm one lasts from run to run.

With --idle, the page then stays still for that long and the CPU time of the
whole process tree (utime + stime of every process) is reported as a share of
one core, with the wake-ups (voluntary context switches) of each process.
--window active focuses the program's window first (xdotool); inactive moves the
pointer off it and the focus to the screen, as when another window is in
front: the screen must be larger
than the window (xvfb-run -s "-screen 0 1280x1024x24"). Prints one JSON line.
"""
import argparse, http.server, json, os, pathlib, shutil, signal, struct, subprocess, sys
import tempfile, threading, time, zlib

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("SKYQUILL_BUILD", HERE.parent / "build"))
# Reports the page's navigation start (epoch milliseconds) with the load.
BEACON = ("<script>window.addEventListener('load', function () {"
          " fetch('/loaded?origin=' + performance.timeOrigin); });</script>")


def png(width, height, rgb):
    row = b"\x00" + bytes(rgb) * width
    raw = zlib.compress(row * height)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def pages():
    tiny = f"<html><head><title>Tiny</title></head><body><p>Hello</p>{BEACON}</body></html>"
    parts = ["<html><head><title>Long</title></head><body>"]
    files = {}
    for i in range(40):
        files[f"/img{i}.png"] = ("image/png", png(480, 320, ((i * 37) % 256, (i * 91) % 256, 200)))
        parts.append(f"<h2>Section {i}</h2><img src='/img{i}.png' width=480 height=320>")
        parts.append("<p>" + " ".join(["The quick brown fox jumps over the lazy dog."] * 40) + "</p>")
    parts.append(BEACON + "</body></html>")
    files["/tiny.html"] = ("text/html", tiny.encode())
    files["/long.html"] = ("text/html", "".join(parts).encode())
    return files


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def serve(files, loaded, seen):
    """seen receives the monotonic time of each path's first request and the
    navigation start the beacon reports."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path, _, query = self.path.partition("?")
            seen.setdefault(path, time.monotonic())
            if path == "/loaded":
                if query.startswith("origin="):
                    seen.setdefault("origin", float(query[len("origin="):]) / 1000)
                loaded.set()
            kind, body = files.get(path, ("text/plain", b""))
            self.send_response(200 if path in files or path == "/loaded" else 404)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the program was ended while it asked (its icon, after the load)

        def log_message(self, *args):
            pass

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tree(root):
    """The process and all its descendants."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                ppid = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry.name))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def cpu_seconds(pids):
    ticks = 0
    for pid in pids:
        try:
            fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return ticks / os.sysconf("SC_CLK_TCK")


def threads(pids):
    """Every live thread: (pid, tid) -> (process name, run time ns, voluntary context switches).
    A thread that ends between two looks is missed; the utime and stime of
    cpu_seconds keep ended threads, at the clock tick's resolution."""
    found = {}
    for pid in pids:
        try:
            name = pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
            for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
                try:
                    ran = int((task / "schedstat").read_text().split()[0])
                    switches = next(int(line.split()[1]) for line in (task / "status").read_text().splitlines()
                                    if line.startswith("voluntary_ctxt_switches"))
                    found[(pid, task.name)] = (name, ran, switches)
                except (OSError, StopIteration):
                    pass
        except OSError:
            pass
    return found


def still_page(before, after, elapsed):
    """Per process name: the share of one core (percent) and the wake-ups per second between two looks."""
    cpu, woke = {}, {}
    for key, (name, ran, switches) in after.items():
        _, ran_before, switches_before = before.get(key, (name, 0, 0))
        cpu[name] = cpu.get(name, 0) + (ran - ran_before) / 1e9 * 100 / elapsed
        woke[name] = woke.get(name, 0) + (switches - switches_before) / elapsed
    return ({name: round(value, 3) for name, value in sorted(cpu.items())},
            {name: round(value, 2) for name, value in sorted(woke.items())})


def window_of(pid):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, timeout=20).stdout.split()
    return found[-1] if found else None


def place_pointer(pid, active):
    """Active: the program's window gets the input focus, as a click on it
    would. Inactive: the pointer leaves it for a corner of the screen and the
    focus goes to the screen itself, as when another window is in front.
    Returns whether that worked: on a screen the window covers, the pointer
    cannot leave it (with no window manager, focus may follow the pointer)."""
    window = window_of(pid)
    if not window:
        return False
    if active:
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "200"], check=False, timeout=10)
        return subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=10).returncode == 0
    width, height = map(int, subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                                            timeout=10).stdout.split())
    subprocess.run(["xdotool", "mousemove", str(width - 1), str(height - 1)], check=False, timeout=10)
    root = subprocess.run(["xdotool", "search", "--maxdepth", "0", ""], capture_output=True, text=True,
                          timeout=10).stdout.split()
    if root:
        subprocess.run(["xdotool", "windowfocus", root[0]], check=False, timeout=10)
    geometry = dict(line.strip().split("=", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
        timeout=10).stdout.splitlines() if "=" in line)
    return (int(geometry["X"]) + int(geometry["WIDTH"]) < width - 1
            or int(geometry["Y"]) + int(geometry["HEIGHT"]) < height - 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", choices=["tovia", "bare"], required=True)
    parser.add_argument("--page", choices=["tiny", "long"], required=True)
    parser.add_argument("--compositing", choices=["auto", "on", "off"], default="auto")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds to watch after the load")
    parser.add_argument("--rules", type=int, default=0, help="allowed-sites mode on with this many rules")
    parser.add_argument("--home", choices=["warm", "fresh"], default="warm",
                        help="fresh: an empty home, as on the first start")
    parser.add_argument("--idle", type=float, default=0, help="seconds of a still page to measure after settling")
    parser.add_argument("--window", choices=["active", "inactive"], default="inactive")
    args = parser.parse_args()

    loaded = threading.Event()
    seen = {}
    server = serve(pages(), loaded, seen)
    url = f"http://127.0.0.1:{server.server_address[1]}/{args.page}.html"
    env = dict(os.environ)
    env.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    if args.compositing == "off":
        env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
    elif args.compositing == "on":
        env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "0"

    # Each program keeps its own home from run to run, as a user's does: the
    # engine's data and caches (the compiled allowed-sites filter among them)
    # persist; the program's settings are written afresh.
    home = pathlib.Path(tempfile.gettempdir(), "skyquill-bench-home", args.program)
    if args.home == "fresh":
        shutil.rmtree(home, ignore_errors=True)
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
               XDG_DATA_HOME=str(home / ".local" / "share"))
    if args.program == "tovia":
        folder = home / ".config" / "Tovia Skyquill"
        folder.mkdir(parents=True, exist_ok=True)
        settings = f"[Settings]\nDefaultPage={url}\n"
        if args.rules:
            rules = " ".join(f"https://site{n}.example.org/kids/area{n}" for n in range(args.rules))
            settings += f"OnlyAllowedSites=1\nAllowedSites={rules}\n"
        (folder / "settings.ini").write_text(settings)
        command = [str(BUILD / "tovia-skyquill")]
    else:
        home.mkdir(parents=True, exist_ok=True)
        command = [str(BUILD / "bare-webview"), url]

    wall_start = time.time()
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ok = loaded.wait(60)
    load_seconds = time.monotonic() - start
    pids = tree(process.pid)
    cpu_at_load = cpu_seconds(pids)
    time.sleep(args.settle)
    pids = tree(process.pid)
    result = {
        "program": args.program + (f" ({args.rules} rules)" if args.rules else ""),
        "page": args.page, "compositing": args.compositing, "home": args.home,
        "loaded": ok, "load_seconds": round(load_seconds, 3),
        "request_seconds": round(seen.get(f"/{args.page}.html", start) - start, 3),
        "navigation_seconds": round(seen.get("origin", wall_start) - wall_start, 3),
        "pss_mib": round(pss_kib(pids) / 1024, 1),
        "cpu_after_load_seconds": round(cpu_seconds(pids) - cpu_at_load, 2),
        "processes": len(pids),
    }
    if args.idle:
        result["window"] = args.window
        result["window_as_asked"] = place_pointer(process.pid, args.window == "active")
        time.sleep(1)  # what moving the pointer itself set off
        pids = tree(process.pid)
        cpu, before, began = cpu_seconds(pids), threads(pids), time.monotonic()
        usage = home / ".config" / "Tovia Skyquill" / "usage.ini"
        replaced, last = 0, None
        while time.monotonic() - began < args.idle:
            time.sleep(min(0.5, max(0.0, args.idle - (time.monotonic() - began))))
            try:
                inode = usage.stat().st_ino
            except OSError:
                inode = None
            replaced += last is not None and inode != last
            last = inode
        pids = tree(process.pid)
        after, elapsed = threads(pids), time.monotonic() - began
        result["idle_cpu_percent"] = round((cpu_seconds(pids) - cpu) * 100 / elapsed, 3)
        by_process, woke = still_page(before, after, elapsed)
        result["idle_run_percent"] = round(sum(by_process.values()), 3)
        result["idle_run_percent_by_process"] = by_process
        result["idle_wakeups_per_second"] = woke
        if args.program == "tovia":
            result["usage_file_replaced"] = replaced
    for pid in reversed(pids):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    process.wait()
    server.shutdown()
    print(json.dumps(result))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
