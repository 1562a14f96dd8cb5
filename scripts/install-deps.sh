#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; does nothing when all are present.
# With --bench, also what the benchmarks compare with (gpsdecode, for bench_ais).
set -euo pipefail

packages=(
  build-essential clang cmake pkg-config
  libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev
  qt5-qmake
  libgl1-mesa-dev
  qt6-base-dev qt6-serialport-dev libgl-dev
  groff-base man-db bash-completion desktop-file-utils lintian dpkg-dev file
  fonts-dejavu-core
  xvfb xauth
  ser2net socat
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(gpsd-clients)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
