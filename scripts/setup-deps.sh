#!/usr/bin/env bash
# Installs every Debian package the build, the tests and CI need, and any further ones named as arguments (only some
# scripts need them). Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format
    juce-modules-source
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libogg-dev libvorbis-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox libxtst6 faketime
    exfat-fuse exfatprogs
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
