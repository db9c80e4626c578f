#!/usr/bin/env bash
# The one list of Debian packages the project needs to build, test and run.
# Installs the missing ones when run as root; otherwise prints the command.
set -euo pipefail
packages=(
    cmake ninja-build g++ make pkg-config
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev fonts-dejavu-core libgl-dev libgl1-mesa-dri libglx-mesa0
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    tango-icon-theme
    xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi
