#!/usr/bin/env bash
# Installs the build into a scratch root as a package would, checks the
# desktop entry and the AppStream data with their validators and the guard's
# systemd unit with systemd-analyze, starts the installed program to see that
# it finds its help page, then builds the Debian package and runs lintian on it.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'kill "${program:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
root=$scratch/root

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
app=com.pipwander.ToviaSkyquill
for file in usr/bin/tovia-skyquill usr/share/tovia-skyquill/help.htm usr/share/tovia-skyquill/help.fr.htm \
            usr/share/locale/fr/LC_MESSAGES/tovia-skyquill.mo usr/share/locale/es/LC_MESSAGES/tovia-skyquill.mo \
            usr/share/locale/de/LC_MESSAGES/tovia-skyquill.mo usr/share/applications/$app.desktop \
            usr/share/metainfo/$app.metainfo.xml usr/share/icons/hicolor/scalable/apps/$app.svg \
            usr/share/icons/hicolor/64x64/apps/$app.png usr/share/doc/tovia-skyquill/copyright \
            usr/share/wayland-sessions/tovia-skyquill.desktop usr/bin/tovia-skyquill-session \
            usr/share/tovia-skyquill/sway.conf usr/sbin/tovia-skyquill-child-setup \
            usr/share/polkit-1/actions/$app.child-setup.policy \
            usr/sbin/tovia-skyquill-guard usr/lib/systemd/system/tovia-skyquill-guard.service \
            usr/share/dbus-1/system-services/$app.Guard.service usr/share/dbus-1/system.d/$app.Guard.conf \
            usr/share/dbus-1/interfaces/$app.Guard.xml usr/share/man/man8/tovia-skyquill-guard.8.gz; do
  [ -f "$root/$file" ] || { echo "not installed: $file"; exit 1; }
done

# The engine loads the request hook from a folder of the program's own.
find "$root/usr" -path '*/tovia-skyquill/web-extensions/tovia-skyquill-request-hook.so' | grep -q . ||
  { echo "not installed: the request hook"; exit 1; }

desktop-file-validate "$root/usr/share/applications/$app.desktop"
grep -q "^GenericName\[fr\]=" "$root/usr/share/applications/$app.desktop" || { echo "the desktop entry is not translated"; exit 1; }
desktop-file-validate "$root/usr/share/wayland-sessions/tovia-skyquill.desktop"
grep -q "^Name\[de\]=" "$root/usr/share/wayland-sessions/tovia-skyquill.desktop" ||
  { echo "the session's entry is not translated"; exit 1; }
# pkexec shows the action's message only for the command's installed path.
grep -q "<annotate key=\"org.freedesktop.policykit.exec.path\">/usr/sbin/tovia-skyquill-child-setup<" \
  "$root/usr/share/polkit-1/actions/$app.child-setup.policy" || { echo "the polkit action names another path"; exit 1; }
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"

# The guard's unit starts the installed guard; systemd-analyze checks the rest
# of it against this machine's units, with the program found in the scratch root.
unit=$root/usr/lib/systemd/system/tovia-skyquill-guard.service
guard=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$guard" = /usr/sbin/tovia-skyquill-guard ] || { echo "the unit starts $guard"; exit 1; }
mkdir "$scratch/unit"
sed "s|^ExecStart=.*|ExecStart=$root$guard|" "$unit" > "$scratch/unit/tovia-skyquill-guard.service"
systemd-analyze verify --man=no "$scratch/unit/tovia-skyquill-guard.service"
grep -q '^SystemdService=tovia-skyquill-guard.service$' "$root/usr/share/dbus-1/system-services/$app.Guard.service" ||
  { echo "the bus does not start the guard through its unit"; exit 1; }

# The installed program, away from the build tree, shows its help page.
home=$scratch/home
mkdir -p "$home/.config/Tovia Skyquill"
printf '[Settings]\nDefaultPage=about:blank\n' > "$home/.config/Tovia Skyquill/settings.ini"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  "$root/usr/bin/tovia-skyquill" &
program=$!
window=$(timeout 30 xdotool search --sync --name ' - Pipwander' | head -n 1)
xdotool windowfocus --sync "$window" key ctrl+h
timeout 20 xdotool search --sync --name '^Tovia Skyquill Help - Pipwander$' >/dev/null ||
  { echo "the installed program did not show its help page"; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true

# In French (when the test run made the locale), it finds its catalog and its French help page.
if [ -n "${LOCPATH:-}" ] && [ -d "$LOCPATH/fr_FR.UTF-8" ]; then
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    LC_ALL= LANGUAGE= LANG=fr_FR.UTF-8 "$root/usr/bin/tovia-skyquill" &
  program=$!
  window=$(timeout 30 xdotool search --sync --name ' - Pipwander' | head -n 1)
  xdotool windowfocus --sync "$window" key ctrl+h
  timeout 20 xdotool search --sync --name '^Aide de Tovia Skyquill - Pipwander$' >/dev/null ||
    { echo "the installed program did not show its French help page"; exit 1; }
  kill "$program"
  wait "$program" 2>/dev/null || true
fi

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
deb=$(ls "$scratch"/*.deb)
dpkg-deb --field "$deb" Depends | grep -q libwebkit2gtk-4.0 ||
  { echo "the package's dependencies do not come from the build"; exit 1; }
dpkg-deb --field "$deb" Recommends | grep -q sway ||
  { echo "the package does not recommend what the child's session needs"; exit 1; }
report=$(lintian --fail-on error,warning "$deb" 2>&1) || { echo "$report"; exit 1; }
echo "installed, validated, started and packaged: $(basename "$deb")"
