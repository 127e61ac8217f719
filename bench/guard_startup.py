#!/usr/bin/env python3
"""What the guard adds to the browser: start to first page, and each time report.

    xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/guard_startup.py [ROUNDS]

Runs as root: it makes a test account, a private system bus (a copy of the
system bus configuration with its own socket, plus the project's policy) and
the real guard on it with a state folder of its own. In each round the browser
starts twice as that account, in turns: once with no guard on the bus (the
account's own settings file counts), once guarded (the guard holds the same
settings); the guard is stopped and started between the two, untimed. Each start is timed to the onload of a
tiny loopback page (the page's own request for /loaded). The account's home
lasts from round to round, as a user's does. Then guard-report times the
guard's answers over the bus. Prints the medians, and the guarded start
against the other with a 95% interval from a paired bootstrap.
"""
import os, pathlib, pwd, shutil, signal, subprocess, sys, tempfile, threading, time

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("SKYQUILL_BUILD", HERE.parent / "build"))
sys.path.insert(0, str(HERE))
import loadtime  # noqa: E402  (the loopback pages and the process tree)
import summarize  # noqa: E402  (the paired bootstrap)

ACCOUNT = f"sqbench{os.getpid() % 100000}"


def bus_config(folder):
    config = pathlib.Path("/usr/share/dbus-1/system.conf").read_text()
    config = config.replace("<listen>unix:path=/run/dbus/system_bus_socket</listen>",
                            f"<listen>unix:path={folder}/bus</listen>")
    start = config.index("<pidfile>")
    config = config[:start] + config[config.index("</pidfile>") + len("</pidfile>"):]
    policy = HERE.parent / "guard" / "com.pipwander.ToviaSkyquill.Guard.conf"
    config = config.replace("</busconfig>", f"<include>{policy}</include>\n</busconfig>")
    (folder / "system.conf").write_text(config)
    return folder / "system.conf"


def as_account(entry, environment, command):
    return (["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups", "--reset-env", "--",
             "env"] + [f"{key}={value}" for key, value in environment.items()] + command)


STUCK = [0]


def start_once(entry, environment, loaded_seen, keep):
    """Start to onload; a start that never loads is counted and tried again, so
    that one stuck start shows in the figures without ending the run. keep: the
    account's processes that stay (its session bus)."""
    loaded, seen = loaded_seen
    for _ in range(6):
        loaded.clear()
        seen.clear()
        start = time.monotonic()
        process = subprocess.Popen(as_account(entry, environment, [str(BUILD / "tovia-skyquill")]),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ok = loaded.wait(30)
        seconds = time.monotonic() - start
        # The program first, as a kill would end it; then what it left behind.
        helpers = loadtime.tree(process.pid)[1:]
        process.kill()
        process.wait()
        time.sleep(1)
        # What the start left running of the account (the screen readers'
        # bus it launched, say) goes too, each by its id: every start begins alike.
        left = subprocess.run(["ps", "-u", str(entry.pw_uid), "-o", "pid="], capture_output=True, text=True).stdout
        for pid in helpers[::-1] + [int(p) for p in left.split() if int(p) not in keep]:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if ok:
            return {"load_seconds": seconds}
        STUCK[0] += 1
    sys.exit("the browser did not load its page six times in a row")


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    if os.geteuid() != 0:
        sys.exit("run as root: the benchmark makes an account of its own")
    folder = pathlib.Path(tempfile.mkdtemp(prefix="skyquill-guard-bench-"))
    os.chmod(folder, 0o755)
    bus = guard = session = None
    loaded, seen = threading.Event(), {}
    server = loadtime.serve(loadtime.pages(), loaded, seen)
    url = f"http://127.0.0.1:{server.server_address[1]}/tiny.html"
    try:
        subprocess.run(["useradd", "--create-home", ACCOUNT], check=True)
        entry = pwd.getpwnam(ACCOUNT)
        home = pathlib.Path(entry.pw_dir)
        settings_file = home / ".config" / "Tovia Skyquill" / "settings.ini"

        def write_settings():
            settings_file.parent.mkdir(parents=True, exist_ok=True)
            settings_file.write_text(f"[Settings]\nDefaultPage={url}\n")
            for path in (home / ".config", settings_file.parent, settings_file):
                os.chown(path, entry.pw_uid, entry.pw_gid)

        cookie = folder / "cookie"
        subprocess.run(["xauth", "extract", str(cookie), os.environ["DISPLAY"]], check=True)
        os.chmod(cookie, 0o644)
        subprocess.run(as_account(entry, {"HOME": str(home)},
                                  ["xauth", "-q", "-f", str(home / ".Xauthority"), "merge", str(cookie)]),
                       check=True, stderr=subprocess.DEVNULL)

        address = f"unix:path={folder}/bus"
        bus = int(subprocess.run(["dbus-daemon", f"--config-file={bus_config(folder)}", "--fork", "--print-pid=1"],
                                 capture_output=True, text=True, check=True).stdout.split()[0])
        def start_guard():
            process = subprocess.Popen([str(BUILD / "tovia-skyquill-guard"), "--state-dir", str(folder / "state")],
                                       env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address))
            time.sleep(1)  # it owns its name long before
            return process

        def stop_guard(process):
            process.terminate()
            process.wait()
            time.sleep(0.5)

        guard = start_guard()
        write_settings()
        subprocess.run([str(BUILD / "tovia-skyquill-guard"), "--guard", ACCOUNT, "--state-dir",
                        str(folder / "state")], check=True, stdout=subprocess.DEVNULL)
        write_settings()  # for the starts without the guard: the account's own file counts there

        # A session bus of the account's own for the whole run, ended with it:
        # GLib would start one that outlives the benchmark.
        started = subprocess.run(as_account(entry, {"HOME": str(home)}, ["dbus-daemon", "--session", "--fork",
                                                                         "--print-address=1", "--print-pid=1"]),
                                 capture_output=True, text=True, check=True).stdout.split("\n")
        session = int(started[1])
        base = {"HOME": str(home), "DISPLAY": os.environ["DISPLAY"], "XAUTHORITY": str(home / ".Xauthority"),
                "DBUS_SESSION_BUS_ADDRESS": started[0],
                "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
                # No screen readers' bus: its launcher would outlive each start and confuse the next.
                "NO_AT_BRIDGE": "1"}
        environment = dict(base, DBUS_SYSTEM_BUS_ADDRESS=address)
        start_once(entry, environment, (loaded, seen), {session})  # a first start fills the engine's caches
        plain, kept = [], []
        for _ in range(rounds):
            stop_guard(guard)
            guard = None
            plain.append(start_once(entry, environment, (loaded, seen), {session}))
            guard = start_guard()
            kept.append(start_once(entry, environment, (loaded, seen), {session}))
        median = lambda rows: sorted(row["load_seconds"] for row in rows)[len(rows) // 2]
        print(f"start to onload, {rounds} rounds: without the guard {median(plain):.3f} s, "
              f"guarded {median(kept):.3f} s, guarded/without "
              f"{summarize.ratio(kept, plain, 'load_seconds')}; starts that never loaded, tried again: {STUCK[0]}")
        report = subprocess.run(as_account(entry, {"DBUS_SYSTEM_BUS_ADDRESS": address},
                                           [str(BUILD / "guard-report"), "2000"]),
                                capture_output=True, text=True)
        print(report.stdout + report.stderr, end="")
    finally:
        server.shutdown()
        if guard:
            guard.terminate()
            guard.wait()
        for daemon in (bus, session):
            if daemon:
                os.kill(daemon, signal.SIGTERM)
        # The engine's helpers of the last start may take a moment to follow it out.
        for _ in range(50):
            if subprocess.run(["userdel", "--remove", ACCOUNT], stderr=subprocess.DEVNULL).returncode in (0, 6):
                break
            time.sleep(0.1)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
