#!/usr/bin/env python3
"""What keeping time costs the running program: the CPU its main process burns
and how often usage.ini is replaced, over a minute with the window idle and a
minute with a child moving the mouse over the page. Needs a display (run under
xvfb-run -a on a server) and xdotool.

    time_keeping.py [--seconds 60]

Prints one line per phase: CPU seconds of the main process, its wake-ups
(voluntary context switches), and the replacements of usage.ini.
"""
import argparse, os, pathlib, subprocess, tempfile, time

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("SKYQUILL_BUILD", HERE.parent / "build"))


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wakeups(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("voluntary_ctxt_switches"):
            return int(line.split()[1])
    return 0


def phase(name, pid, usage, seconds, move):
    cpu, woke = cpu_seconds(pid), wakeups(pid)
    replaced, last = 0, None
    end = time.monotonic() + seconds
    step = 0
    while time.monotonic() < end:
        if move:
            step += 1
            subprocess.run(["xdotool", "mousemove", str(300 + step % 50), "300"], check=False)
        try:
            inode = usage.stat().st_ino
        except FileNotFoundError:
            inode = None
        if inode != last and inode is not None and last is not None:
            replaced += 1
        last = inode if inode is not None else last
        time.sleep(0.5)
    print(f"{name}: CPU {cpu_seconds(pid) - cpu:.2f} s of {seconds} s, "
          f"{(wakeups(pid) - woke) / seconds:.1f} wake-ups/s, usage.ini replaced {replaced} times "
          f"({replaced * 60 / seconds:.1f}/min)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as home:
        config = pathlib.Path(home) / "config" / "Tovia Skyquill"
        config.mkdir(parents=True)
        page = pathlib.Path(home) / "page.html"
        page.write_text("<html><head><title>Quiet</title></head><body><p>A quiet page.</p></body></html>")
        (config / "settings.ini").write_text(f"[Settings]\nDefaultPage=file://{page}\nDailyMinutes=600\n")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=str(config.parent),
                   XDG_CACHE_HOME=str(pathlib.Path(home) / "cache"))
        program = subprocess.Popen([str(BUILD / "tovia-skyquill")], env=env)
        try:
            time.sleep(5)
            subprocess.run(["xdotool", "search", "--sync", "--name", "Pipwander", "windowfocus", "--sync"],
                           check=False, timeout=20)
            usage = config / "usage.ini"
            phase("idle", program.pid, usage, args.seconds, move=False)
            phase("in use", program.pid, usage, args.seconds, move=True)
        finally:
            program.terminate()
            program.wait()


if __name__ == "__main__":
    main()
