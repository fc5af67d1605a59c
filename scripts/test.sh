#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in and every test, and runs all tests.
# Tests that need a display run under a private X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
