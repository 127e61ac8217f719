#!/usr/bin/env python3
"""Reads loadtime.py's JSON lines, one file per program, and prints one Markdown
row of medians.

    summarize.py RESULTS [--against REFERENCE] [--kind load|start|idle]

load (the default): program, compositing, page, load seconds, PSS MiB, CPU
seconds after load, and the load time against a reference program's.
start: program, home, page, and start to navigation start, to the engine's
request for the page and to onload, the first and the last against the
reference's.
idle: program, window, the share of one core the process tree used on a still
page (from utime + stime, and from the threads' run time, which is finer), its
wake-ups per second, and both shares' differences from the reference's in
percentage points.

The two files hold the same rounds, line for line (the programs took turns).
Each comparison comes with a 95% interval, drawn from the rounds again and
again at random (a paired bootstrap): a ratio's interval that holds 1.00, or a
difference's that holds 0, says the two cannot be told apart on this machine."""
import argparse
import json
import random
import statistics
import sys


def read(path):
    with open(path) as lines:
        rows = [json.loads(line) for line in lines if line.strip()]
    if not rows:
        sys.exit(f"no measurements in {path}")
    return rows


def interval(values, reference, compare, draws=5000):
    """The 2.5th and 97.5th percentiles of compare(median, reference median) over resampled rounds."""
    rounds = min(len(values), len(reference))
    pick = random.Random(1)  # the same figures for the same measurements
    found = []
    for _ in range(draws):
        chosen = [pick.randrange(rounds) for _ in range(rounds)]
        found.append(compare(statistics.median(values[i] for i in chosen),
                             statistics.median(reference[i] for i in chosen)))
    found.sort()
    return found[int(0.025 * draws)], found[int(0.975 * draws) - 1]


def ratio(rows, reference, key):
    values = [row[key] for row in rows]
    against = [row[key] for row in reference]
    low, high = interval(values, against, lambda a, b: a / b)
    return f"{statistics.median(values) / statistics.median(against):.2f} ({low:.2f}–{high:.2f})"


def difference(rows, reference, key):
    values = [row[key] for row in rows]
    against = [row[key] for row in reference]
    low, high = interval(values, against, lambda a, b: a - b)
    return f"{statistics.median(values) - statistics.median(against):+.3f} ({low:+.3f} to {high:+.3f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results")
    parser.add_argument("--against", help="the reference program's results")
    parser.add_argument("--kind", choices=["load", "start", "idle"], default="load")
    args = parser.parse_args()

    rows = read(args.results)
    reference = read(args.against) if args.against else None
    first = rows[0]

    def median(key):
        return statistics.median(row[key] for row in rows)

    if args.kind == "load":
        cells = [first["program"], first["compositing"], first["page"], f"{median('load_seconds'):.3f}",
                 f"{median('pss_mib'):.1f}", f"{median('cpu_after_load_seconds'):.2f}"]
        if reference:
            cells.append(ratio(rows, reference, "load_seconds"))
    elif args.kind == "start":
        cells = [first["program"], first["home"], first["page"], f"{median('navigation_seconds'):.3f}",
                 f"{median('request_seconds'):.3f}", f"{median('load_seconds'):.3f}"]
        if reference:
            cells += [ratio(rows, reference, "navigation_seconds"), ratio(rows, reference, "load_seconds")]
    else:
        for row in rows:
            row["wakeups"] = sum(row["idle_wakeups_per_second"].values())
        cells = [first["program"], first["window"], f"{median('idle_cpu_percent'):.3f}",
                 f"{median('idle_run_percent'):.3f}", f"{median('wakeups'):.1f}"]
        if reference:
            cells += [difference(rows, reference, "idle_cpu_percent"), difference(rows, reference, "idle_run_percent")]
        if missed := sum(not row.get("window_as_asked", True) for row in rows):
            cells[1] += f" (not so in {missed} of {len(rows)} rounds)"
    print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
