#!/usr/bin/env python3
"""Reads loadtime.py's JSON lines from standard input and prints one Markdown
row of medians: program, compositing, page, load seconds, PSS MiB, CPU seconds after load."""
import json
import statistics
import sys

rows = [json.loads(line) for line in sys.stdin if line.strip()]
if not rows:
    sys.exit("no measurements")
first = rows[0]


def median(key):
    return statistics.median(row[key] for row in rows)


print(f"| {first['program']} | {first['compositing']} | {first['page']} | {median('load_seconds'):.3f} | "
      f"{median('pss_mib'):.1f} | {median('cpu_after_load_seconds'):.2f} |")
