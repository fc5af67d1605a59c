#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in and every test, and runs all tests.
# Tests that need a display run under a private X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build
cd build
# Display tests share one X server and its focus, so they run one at a time after the rest.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    sh -c 'ctest --output-on-failure -j "$(nproc)" -E "Display\." && ctest --output-on-failure -R "Display\."'
