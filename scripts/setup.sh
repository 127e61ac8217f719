#!/usr/bin/env bash
# Installs what building, running and testing Tovia Skyquill needs on Debian 12,
# and nothing when it is all there already. Sourced by run.sh and test.sh.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev
  libsodium-dev libicu-dev libgif-dev libsqlite3-dev libgtest-dev libx11-dev libjpeg-dev zlib1g-dev
  xvfb xauth xdotool fonts-dejavu-core imagemagick bubblewrap xdg-dbus-proxy dbus-daemon
  desktop-file-utils appstream lintian
  sway grim libwayland-dev libwayland-bin libxkbcommon-dev python3
  gettext locales wx3.2-i18n python3-pyatspi at-spi2-core dbus
  systemd libfaketime
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run this as root, or install sudo." >&2; exit 1; }
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Configures and builds one tree: build_tree DIR TARGET [cmake options...]
build_tree() {
  local dir=$1 target=$2
  shift 2
  cmake -S "$repo" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" --target "$target" -j "$(nproc)"
}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
