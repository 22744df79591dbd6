#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --check, the tests) need,
# when any of them is missing. As root it runs apt-get itself; otherwise it
# prints the one command to run and fails.
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libsdl2-dev libsdl2-image-dev libx11-dev libxext-dev libxfixes-dev libxrandr-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-wine
)
check_packages=(
  fonts-wine xvfb xdotool x11-utils x11-apps xscreensaver dpkg-dev imagemagick netpbm libgif-dev
  clang libclang-rt-14-dev
  openbox icewm x11-xkb-utils x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--check" ]]; then packages+=("${check_packages[@]}"); fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Some packages are missing. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
