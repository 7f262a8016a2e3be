#!/usr/bin/env bash
# Installs the Debian packages Caldera needs to build, run and test, but only
# the ones that are missing. Runs apt-get as root, or through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  clang-format-14  # tools/check_format.sh: the version .clang-format is tuned for
  qt6-base-dev qt6-multimedia-dev qt6-wayland libgl-dev qt6-translations-l10n
  libxml2-dev libcurl4-openssl-dev libsodium-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk pci.ids
  xvfb xauth xdotool openbox tint2 imagemagick x11-utils libxcb1-dev xclip
  xfce4-panel  # a tray that is StatusNotifier host and XEmbed tray at once, for the late-tray test
  weston  # a headless Wayland compositor for the Wayland start check
  python3 openssl desktop-file-utils appstream groff-base man-db lintian
  pulseaudio pulseaudio-utils dbus  # a private sound server with a null sink and a session bus for the service tests
  qemu-system-x86 linux-image-amd64 busybox-static smartmontools  # emulated SMART disk check
  lm-sensors prometheus-node-exporter  # the peers the sensor inventory is compared with
  prometheus-cpp-dev  # the metrics endpoint (prometheus-cpp over its civetweb server)
  prometheus  # the real scraper and promtool for the metrics tests
  systemd  # systemd-analyze: the offline checks of the exporter's units
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
