#!/usr/bin/env bash
# Start-up time and memory of tovia-skyquill against a bare wxWebView program
# loading the same page, with WebKit's defaults and with compositing off.
#   bench/run.sh [RUNS]     (needs a display; run under xvfb-run -a on a server)
# Whole runs: hyperfine, from start to the process's end once the page has
# loaded (SKIP_WHOLE_RUNS=1 leaves them out). Then medians of RUNS rounds of
# loadtime.py: start to page loaded, the sum of PSS over the process tree
# once loaded, and the CPU it burns in the three seconds after; last, each
# program's load time against the bare program's (see summarize.py).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=${1:-10}
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 1; }

# The program with the allowed-sites mode off and on (1000 rules), and the bare
# program with compositing as WebKit chooses it and off (as the program sets it
# on a machine without a GPU).
configs=("tovia auto 0" "tovia auto 1000" "bare on 0" "bare off 0")
reference=3  # the bare program as the program runs it on a machine without a GPU
[ "${SKIP_WHOLE_RUNS:-}" ] || for page in tiny long; do
  commands=()
  for config in "${configs[@]}"; do
    set -- $config
    commands+=("python3 $here/loadtime.py --program $1 --compositing $2 --rules $3 --page $page --settle 0")
  done
  hyperfine --warmup 1 --runs "$runs" --export-markdown "/tmp/skyquill-bench-$page.md" "${commands[@]}"
done

echo
echo "| program | compositing | page | median load s | median PSS MiB | median CPU s after load | load against bare, compositing off (95% interval) |"
echo "|---|---|---|---|---|---|---|"
# The programs take turns, round after round, so that a slower moment of the
# machine falls on all of them alike.
results=$(mktemp -d)
for page in tiny long; do
  for round in $(seq "$runs"); do
    for n in "${!configs[@]}"; do
      set -- ${configs[$n]}
      python3 "$here/loadtime.py" --program "$1" --compositing "$2" --rules "$3" --page "$page" >> "$results/$page-$n"
    done
  done
  for n in "${!configs[@]}"; do
    python3 "$here/summarize.py" "$results/$page-$n" --against "$results/$page-$reference"
  done
done
rm -rf "$results"

echo
echo "| program | home | page | median start to navigation s | to request s | to onload s | navigation against bare (95% interval) | onload against bare (95% interval) |"
echo "|---|---|---|---|---|---|---|---|"
pair=("tovia auto 0" "bare off 0")
results=$(mktemp -d)
for home in fresh warm; do
  for round in $(seq "$runs"); do
    for n in "${!pair[@]}"; do
      set -- ${pair[$n]}
      python3 "$here/loadtime.py" --program "$1" --compositing "$2" --rules "$3" --page tiny --home "$home" \
        --settle 0 >> "$results/$home-$n"
    done
  done
  for n in "${!pair[@]}"; do
    python3 "$here/summarize.py" "$results/$home-$n" --against "$results/$home-1" --kind start
  done
done

echo
echo "| program | window | median idle CPU % of one core (utime+stime) | by run time | wake-ups/s | against bare, points (95% interval) | by run time |"
echo "|---|---|---|---|---|---|---|"
for window in inactive active; do
  for round in $(seq "${IDLE_RUNS:-5}"); do
    for n in "${!pair[@]}"; do
      set -- ${pair[$n]}
      python3 "$here/loadtime.py" --program "$1" --compositing "$2" --rules "$3" --page tiny --settle 5 \
        --idle "${IDLE_SECONDS:-30}" --window "$window" >> "$results/idle-$window-$n"
    done
  done
  for n in "${!pair[@]}"; do
    python3 "$here/summarize.py" "$results/idle-$window-$n" --against "$results/idle-$window-1" --kind idle
  done
done
rm -rf "$results"
