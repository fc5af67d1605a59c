#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in in Release and copies Tarnovex.vst3 into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --target Tarnovex_VST3

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tarnovex.vst3"
cp -R build-release/Tarnovex_artefacts/Release/VST3/Tarnovex.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Tarnovex.vst3"
