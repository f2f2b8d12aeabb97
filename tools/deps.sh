#!/usr/bin/env bash
# Installs the Debian packages the build, the headless tests and the game need.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config ccache
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libluajit-5.1-dev libpcre2-dev libpugixml-dev libmimalloc-dev libdw-dev
  libfreetype-dev libpng-dev libdeflate-dev libstb-dev zlib1g-dev libvorbis-dev libcairo2-dev
  libgtest-dev fonts-dejavu-core fonts-liberation
  python3 python3-fonttools python3-pil python3-numpy vorbis-tools
  fonts-league-spartan fonts-bebas-neue fonts-leckerli-one
  tesseract-ocr tesseract-ocr-eng
  xvfb xdotool x11-utils
  clang-14 libclang-rt-14-dev
  zenity  # the game's file dialogs (the tests use a stand-in)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
