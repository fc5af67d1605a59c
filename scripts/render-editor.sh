#!/usr/bin/env bash
# Renders the built plug-in's editor, as a host shows it with its analyser open, to a PNG under a private X server.
# usage: scripts/render-editor.sh [output.png]   (default docs/editor.png; BUILD_DIR picks the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
output="${1:-docs/editor.png}"

cmake --build "$build" --target tarnovex_editorshot
bundle="$(find "$build/Tarnovex_artefacts" -maxdepth 3 -name Tarnovex.vst3 -type d | head -n 1)"

if [ -z "$bundle" ]; then
    echo "No Tarnovex.vst3 under $build/Tarnovex_artefacts" >&2
    exit 1
fi

mkdir -p "$(dirname "$output")"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tarnovex_editorshot" "$bundle" "$output" --analyser
