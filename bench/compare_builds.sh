#!/usr/bin/env bash
# Two builds of the program against each other and the bare program, in
# interleaved rounds: start to navigation start, to the engine's request and
# to onload on a warm and a fresh home, then the CPU of the whole process tree
# on a still page with the window inactive and active.
#   bench/compare_builds.sh OLD_BUILD NEW_BUILD [RUNS] [IDLE_RUNS]
# Each build folder holds tovia-skyquill; the bare program comes from NEW_BUILD.
# Run under xvfb-run -a -s "-screen 0 1280x1024x24" (the still page needs a
# screen larger than the window). Each row compares with the bare program;
# compare the two builds' rows of the same table only.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old=$(cd "$1" && pwd); new=$(cd "$2" && pwd)
runs=${3:-15}; idle_runs=${4:-4}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
builds=("old=$old" "new=$new")

# One round: each build and the bare program in turn, starting one further on
# each round so that none always follows the same one.
round() {
  local r=$1; shift
  local order=("${builds[@]}" "bare=$new")
  for i in 0 1 2; do
    local entry=${order[$(( (i + r) % 3 ))]}
    local label=${entry%%=*} build=${entry#*=}
    local program=tovia compositing=auto
    [ "$label" = bare ] && program=bare compositing=off
    SKYQUILL_BUILD=$build python3 "$here/loadtime.py" --program $program --compositing $compositing --page tiny "$@" \
      >> "$results/$tag-$label"
  done
}

echo "| build | home | page | median start to navigation s | to request s | to onload s | navigation against bare (95% interval) | onload against bare (95% interval) |"
echo "|---|---|---|---|---|---|---|---|"
for home in warm fresh; do
  tag=$home
  for r in $(seq "$runs"); do round "$r" --home "$home" --settle 0; done
  for label in old new bare; do
    python3 "$here/summarize.py" "$results/$home-$label" --against "$results/$home-bare" --kind start | sed "s/^| [^|]*|/| $label |/"
  done
done

echo
echo "| build | window | median idle CPU % of one core (utime+stime) | by run time | wake-ups/s | against bare, points (95% interval) | by run time |"
echo "|---|---|---|---|---|---|---|"
for window in inactive active; do
  tag=idle-$window
  for r in $(seq "$idle_runs"); do round "$r" --settle 5 --idle "${IDLE_SECONDS:-30}" --window "$window"; done
  for label in old new bare; do
    python3 "$here/summarize.py" "$results/$tag-$label" --against "$results/$tag-bare" --kind idle | sed "s/^| [^|]*|/| $label |/"
  done
done
