#!/usr/bin/env bash
# Time from start to the main window with a settings file of 100,000 keys,
# which the start must read once, not once for each setting.
#   bench/big_settings.sh [PROGRAM] [RUNS]   (needs a display and xdotool)
set -euo pipefail
program=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/tovia-skyquill"}
runs=${2:-5}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Tovia Skyquill"
{
  echo "[Settings]"
  echo "DefaultPage=about:blank"
  for i in $(seq 100000); do echo "Filler$i=value $i"; done
} >"$home/Tovia Skyquill/settings.ini"

for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  XDG_CONFIG_HOME=$home "$program" &
  pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  end=$(date +%s.%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$end - $start" | bc
done | sort -n | awk '{ t[NR] = $1 } END { printf "median seconds to the window: %s (of %d runs)\n", t[int((NR + 1) / 2)], NR }'
