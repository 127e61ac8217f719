#!/usr/bin/env bash
# Installs what is missing, builds Tovia Skyquill and runs every test: once as
# shipped and once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# The tests bring up real windows on a virtual display of their own.
run_tests() {
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" ctest --output-on-failure)
}

build_tree "$repo/build" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
run_tests "$repo/build"

# GTK and its libraries keep memory until exit by design, so leaks are not checked.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build_tree "$repo/build-sanitize" all -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DSKYQUILL_SANITIZE=ON
run_tests "$repo/build-sanitize"
