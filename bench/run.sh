#!/usr/bin/env bash
# Start-up time and memory of tovia-skyquill against a bare wxWebView program
# loading the same page, with WebKit's defaults and with compositing off.
#   bench/run.sh [RUNS]     (needs a display; run under xvfb-run -a on a server)
# Time: hyperfine over whole runs that end when the page's load has finished.
# Memory and CPU: the sum of PSS over the process tree once loaded, and the
# CPU it burns in the three seconds after, as medians of loadtime.py runs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=${1:-10}
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 1; }

# The program with the allowed-sites mode off and on (1000 rules), and the bare
# program with compositing as WebKit chooses it and off (as the program sets it
# on a machine without a GPU).
configs=("tovia auto 0" "tovia auto 1000" "bare on 0" "bare off 0")
for page in tiny long; do
  commands=()
  for config in "${configs[@]}"; do
    set -- $config
    commands+=("python3 $here/loadtime.py --program $1 --compositing $2 --rules $3 --page $page --settle 0")
  done
  hyperfine --warmup 1 --runs "$runs" --export-markdown "/tmp/skyquill-bench-$page.md" "${commands[@]}"
done

echo
echo "| program | compositing | page | median load s | median PSS MiB | median CPU s after load |"
echo "|---|---|---|---|---|---|"
for page in tiny long; do
  for config in "${configs[@]}"; do
    set -- $config
    for _ in $(seq 8); do
      python3 "$here/loadtime.py" --program "$1" --compositing "$2" --rules "$3" --page "$page"
    done | python3 "$here/summarize.py"
  done
done
