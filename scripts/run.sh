#!/usr/bin/env bash
# Installs what is missing, builds Tovia Skyquill and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_tree "$repo/build" tovia-skyquill -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$repo/build/tovia-skyquill"
fi

# No screen (a server): a virtual one, and a screenshot to show that it works.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${program:-} "$xvfb" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
echo "No display found: Tovia Skyquill runs on the virtual display $DISPLAY."

"$repo/build/tovia-skyquill" &
program=$!
# The caption names the page once its title has arrived; the rest follows in a moment.
if timeout 60 xdotool search --sync --name ' - Pipwander$' >/dev/null 2>&1; then
  sleep 2
  screenshot="$repo/build/screenshot.png"
  import -window root "$screenshot"
  echo "The start page has loaded. A screenshot of the screen: $screenshot"
else
  echo "The start page has not loaded within a minute (is the machine offline?)."
fi
echo "Tovia Skyquill is running (process $program). Stop it with Ctrl+C, or: kill $program"
wait "$program"
