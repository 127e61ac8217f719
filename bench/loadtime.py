#!/usr/bin/env python3
"""Starts a browser program once, waits until its start page has finished
loading, and reports how long that took and what the whole process tree then
holds in memory (sum of PSS) and burns in CPU over the next seconds.

    loadtime.py --program tovia|bare --page tiny|long [--compositing on|off|auto] [--rules N]

The page is served on 127.0.0.1 by this script; its onload handler requests
/loaded, which marks the end of the load. Prints one JSON line.
"""
import argparse, http.server, json, os, pathlib, signal, struct, subprocess, sys
import tempfile, threading, time, zlib

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("SKYQUILL_BUILD", HERE.parent / "build"))
BEACON = "<script>window.addEventListener('load', function () { fetch('/loaded'); });</script>"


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


def serve(files, loaded):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path == "/loaded":
                loaded.set()
            kind, body = files.get(self.path, ("text/plain", b""))
            self.send_response(200 if self.path in files or self.path == "/loaded" else 404)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", choices=["tovia", "bare"], required=True)
    parser.add_argument("--page", choices=["tiny", "long"], required=True)
    parser.add_argument("--compositing", choices=["auto", "on", "off"], default="auto")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds to watch after the load")
    parser.add_argument("--rules", type=int, default=0, help="allowed-sites mode on with this many rules")
    args = parser.parse_args()

    loaded = threading.Event()
    server = serve(pages(), loaded)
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
        "page": args.page, "compositing": args.compositing,
        "loaded": ok, "load_seconds": round(load_seconds, 3),
        "pss_mib": round(pss_kib(pids) / 1024, 1),
        "cpu_after_load_seconds": round(cpu_seconds(pids) - cpu_at_load, 2),
        "processes": len(pids),
    }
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
