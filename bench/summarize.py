#!/usr/bin/env python3
"""Reads loadtime.py's JSON lines, one file per program, and prints one Markdown
row of medians: program, compositing, page, load seconds, PSS MiB, CPU seconds
after load, and the load time against a reference program's.

    summarize.py RESULTS [--against REFERENCE]

The two files hold the same rounds, line for line (the programs took turns).
The ratio of their median load times comes with a 95% interval, drawn from the
rounds again and again at random (a paired bootstrap): an interval that holds
1.00 says the two cannot be told apart on this machine."""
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


def ratio_interval(loads, reference, draws=5000):
    """The 2.5th and 97.5th percentiles of the ratio of medians over resampled rounds."""
    rounds = min(len(loads), len(reference))
    pick = random.Random(1)  # the same figures for the same measurements
    ratios = []
    for _ in range(draws):
        chosen = [pick.randrange(rounds) for _ in range(rounds)]
        ratios.append(statistics.median(loads[i] for i in chosen) / statistics.median(reference[i] for i in chosen))
    ratios.sort()
    return ratios[int(0.025 * draws)], ratios[int(0.975 * draws) - 1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results")
    parser.add_argument("--against", help="the reference program's results")
    args = parser.parse_args()

    rows = read(args.results)
    first = rows[0]

    def median(key):
        return statistics.median(row[key] for row in rows)

    cells = [first["program"], first["compositing"], first["page"], f"{median('load_seconds'):.3f}",
             f"{median('pss_mib'):.1f}", f"{median('cpu_after_load_seconds'):.2f}"]
    if args.against:
        loads = [row["load_seconds"] for row in rows]
        reference = [row["load_seconds"] for row in read(args.against)]
        low, high = ratio_interval(loads, reference)
        cells.append(f"{statistics.median(loads) / statistics.median(reference):.2f} ({low:.2f}–{high:.2f})")
    print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
