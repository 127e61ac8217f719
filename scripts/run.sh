#!/usr/bin/env bash
# Installs what is missing, builds Tovia Skyquill and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_tree "$repo/build" tovia-skyquill -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tovia Skyquill on a virtual one (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$repo/build/tovia-skyquill"
fi
exec "$repo/build/tovia-skyquill"
