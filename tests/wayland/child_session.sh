#!/usr/bin/env bash
# The child's session on a headless Wayland compositor, as a test account
# (sway, like a login screen, runs as the user): the session's own launcher
# starts sway with the shipped configuration, the start page fills the screen
# (its title in sway's window tree, a screenshot that is not blank), time
# counts while the window is active, keys open the help page and a quick
# link, the parent's prompts and windows come to the front over the page each
# time they are asked for, and ending the program ends the compositor.
#   child_session.sh BUILD_DIR PRESS_KEYS [SCREENSHOT.png]
# SCREENSHOT, when given, receives the screen with the help page shown.
set -euo pipefail
build=$(cd "$1" && pwd)
press_keys=$2
keep_shot=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skip=77

[ "$(id -u)" -eq 0 ] || { echo "skipped: making the test account needs root"; exit $skip; }
for tool in sway swaymsg grim runuser useradd; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $skip; }
done

user=skyquill-wl$$
scratch=$(mktemp -d)
chmod 755 "$scratch"
session_pid= server_pid=
cleanup() {
  set +e
  [ -n "$session_pid" ] && kill "$session_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wait 2>/dev/null
  # sway and the program run as the test account; nothing of it may stay.
  for _ in $(seq 50); do
    pids=$(pgrep -u "$user")
    [ -z "$pids" ] && break
    for pid in $pids; do kill -KILL "$pid" 2>/dev/null; done
    sleep 0.1
  done
  userdel "$user" || echo "the test account $user could not be removed"
  rm -rf "$scratch"
}
trap cleanup EXIT
useradd --no-create-home --home-dir "$scratch/home" --shell /usr/sbin/nologin "$user"
home=$scratch/home run=$scratch/run site=$scratch/site
mkdir -p "$home/.config/Tovia Skyquill" "$run" "$site"
chmod 700 "$run"

# A loopback start page with a title to look for and colours to see.
cat > "$site/start.html" <<'EOF'
<!doctype html><title>Start Here</title>
<body style="background:#fdf6e3;font:28px sans-serif">
<h1 style="color:#268bd2">Start Here</h1>
<div style="display:flex;gap:12px"><div style="width:120px;height:120px;background:#dc322f"></div>
<div style="width:120px;height:120px;background:#859900"></div><div style="width:120px;height:120px;background:#b58900"></div></div>
<p>A page for the child's session.</p></body>
EOF
printf '<!doctype html><title>Quick One</title><h1>Quick link one</h1>\n' > "$site/one.html"
port_file=$scratch/port
python3 - "$site" "$port_file" <<'EOF' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.HTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2], "w").write(str(server.server_port))
server.serve_forever()
EOF
server_pid=$!
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
site_address=http://127.0.0.1:$(cat "$port_file")
printf '[Settings]\nDefaultPage=%s/start.html\nLinkName1=Quick One\nLink1=%s/one.html\n' "$site_address" \
  "$site_address" > "$home/.config/Tovia Skyquill/settings.ini"
chown -R "$user" "$home" "$run"

as_user() {
  # A sanitized build's tools keep the options the suite runs them with.
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$run" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@"
}
fail() {
  echo "FAILED: $*"
  [ -n "${SWAYSOCK:-}" ] && as_user SWAYSOCK="$SWAYSOCK" swaymsg -t get_tree 2>/dev/null | "$here/sway_views.py"
  tail -n 20 "$scratch/session.log"
  exit 1
}
views() { as_user SWAYSOCK="$SWAYSOCK" swaymsg -t get_tree | "$here/sway_views.py"; }
# Waits until a window matches (a grep -E pattern over views' lines).
wait_for_view() {
  local pattern=$1 seconds=${2:-30}
  for _ in $(seq $((seconds * 10))); do
    views 2>/dev/null | grep -E "$pattern" >/dev/null && return 0
    sleep 0.1
  done
  fail "no window matched: $pattern"
}
press() { as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "$press_keys" "$@"; }

# The session as the login screen starts it, on a headless output.
as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
  "$build/tovia-skyquill-session" > "$scratch/session.log" 2>&1 &
session_pid=$!
for _ in $(seq 100); do
  SWAYSOCK=$(ls "$run"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  [ -n "$SWAYSOCK" ] && break
  sleep 0.1
done
[ -n "$SWAYSOCK" ] || fail "sway did not start"
WAYLAND_DISPLAY=$(cd "$run" && ls wayland-* | grep -v lock | head -n 1)

# The start page, its window filling the output.
wait_for_view $'^focused\ttiling\t-\tfills\tStart Here - Pipwander$' 60
echo "start page shown, filling the screen"

# Not blank: the banner, the quick links and the page.
as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" grim -t ppm - > "$scratch/screen.ppm"
python3 "$here/not_blank.py" "$scratch/screen.ppm" || fail "the screenshot is blank"

# Time counts while the window is the active one (a tick every five seconds).
usage=$home/.config/Tovia\ Skyquill/usage.ini
for _ in $(seq 150); do
  seconds=$(sed -n 's/^Seconds=//p' "$usage" 2>/dev/null | tail -n 1)
  [ "${seconds:-0}" -gt 0 ] && break
  sleep 0.1
done
[ "${seconds:-0}" -gt 0 ] || fail "no time counted while the window was active"
echo "time counted: $seconds s"

# The child's key for help.
press ctrl+h
wait_for_view $'^focused\ttiling\t-\tfills\tTovia Skyquill Help - Pipwander$'
echo "Ctrl+H showed the help page"
if [ -n "$keep_shot" ]; then
  sleep 1
  as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" grim - > "$keep_shot"
fi

# A parent's prompt shows over the page and has the keyboard; with no password
# set, cancelling it lets the parent through to the window asked for.
press ctrl+s
wait_for_view $'^focused\tfloating\t-\tpart\tParental Controls$'
# The compositor may show the prompt before the toolkit takes keys in it,
# later still in a sanitized build on a busy machine.
for _ in $(seq 10); do
  sleep 1
  press Escape
  views | grep -E $'\tParental Controls$' >/dev/null || break
done
wait_for_view $'^focused\tfloating\t-\tpart\tTovia Skyquill Settings$'
echo "the password prompt, then the Settings window, came to the front"

# A parent's window comes to the front each time it is asked for, also after
# the child went back to the page, over which it stays.
focus_page() {
  as_user SWAYSOCK="$SWAYSOCK" swaymsg '[tiling] focus' >/dev/null
  wait_for_view $'^focused\ttiling\t-\tfills\t'
}
for time in first second; do
  focus_page
  views | grep -E $'^-\tfloating\t-\tpart\tTovia Skyquill Settings$' >/dev/null ||
    fail "the Settings window went away instead of staying over the page"
  press ctrl+p
  wait_for_view $'^focused\tfloating\t-\tpart\tParental Controls Password Change$'
  echo "the Parental Controls window came to the front, the $time time"
done

# Starting the program again brings its window forward instead of a second copy.
as_user SWAYSOCK="$SWAYSOCK" swaymsg 'exec "$SKYQUILL_PROGRAM"' >/dev/null
wait_for_view $'^focused\ttiling\t-\tfills\tTovia Skyquill Help - Pipwander$'
[ "$(views | grep -c $'\ttiling\t')" -eq 1 ] || fail "a second copy showed a window"
echo "a second start brought the window forward"

# The child's keys for the quick links.
focus_page
press alt+1
wait_for_view $'^focused\ttiling\t-\tfills\tQuick One - Pipwander$'
echo "Alt+1 opened the first quick link"

# Exit ends the program, and with it the session.
press ctrl+x
for _ in $(seq 150); do
  kill -0 "$session_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$session_pid" 2>/dev/null && fail "the session went on after the program ended"
wait "$session_pid" || true
session_pid=
echo "ending the program ended the session"
