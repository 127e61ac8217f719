#!/usr/bin/env bash
# Runs languages.py with a session bus of its own, which the accessibility
# bus joins; the bus and everything on it end with the run.
#   run_languages.sh PROGRAM LANGUAGE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec dbus-run-session -- /usr/bin/python3 "$here/languages.py" "$@"
