#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --check, the tests) need,
# when any of them is missing. As root it runs apt-get itself; otherwise it
# prints the one command to run and fails.
set -euo pipefail

# What ./run needs: the compiler and the libraries the program is built on
# (wayland-scanner makes the Wayland protocols' code), the fonts of the
# dialogs, what the tests and benchmarks that the same build compiles are
# built on (the benchmarks' peer libraries among them; python3
# checks the default pictures), and what `cpack -G DEB` uses to make the
# package (dpkg-shlibdeps asks `file` about every binary).
build_packages=(
  cmake g++ make pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev libgif-dev
  libpng-dev libjpeg62-turbo-dev libsdl2-dev libsdl2-image-dev libx11-dev libxext-dev libxfixes-dev libxrandr-dev libxtst-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-wine
  file dpkg-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
)
# What ./check adds: X servers, window managers and the tools the tests drive
# them with; the daemon whose hack the saver is, and its pacman hack (the
# running saver's peer for memory); the picture tools that write the tests'
# samples; clang and its sanitizer runtime for the fuzzers.
check_packages=(
  xvfb xserver-xorg-core xserver-xorg-video-dummy x11-utils x11-apps x11-xkb-utils x11-xserver-utils xdotool
  openbox icewm
  xscreensaver xscreensaver-data-extra
  dbus-x11
  imagemagick netpbm
  clang libclang-rt-14-dev
  # A headless Wayland desktop: sway and its tools, the keymaps the tests'
  # virtual keyboard is made with, and the software GL that SDL's Wayland
  # driver draws the dialogs' window surfaces with.
  sway xwayland grim swayidle util-linux xkb-data
  libgl1-mesa-dri libegl-mesa0
  # The hosts the package is tried under, and the package's checker.
  lintian mate-screensaver dbus-daemon libglib2.0-bin picom xsecurelock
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
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Some packages are missing. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
