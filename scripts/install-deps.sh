#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test, when any is missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-xtest0-dev
  libsdl2-mixer-dev libcurl4-openssl-dev
  xvfb trayer xdotool x11-utils x11-xserver-utils
  procps
  # The validators the install test runs, and what scripts/package.sh needs for the .deb.
  appstream desktop-file-utils dpkg-dev file lintian
  # The accessibility test drives a real note through a private AT-SPI bus.
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  # The restore test starts a host two hours after its notes ended (libfaketime).
  faketime
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
