#!/usr/bin/env bash
# Builds the plug-in and every test with AddressSanitizer+UndefinedBehaviorSanitizer and runs the whole suite, then
# does the same with ThreadSanitizer. Each build has a folder of its own (build-asan, build-tsan), so the normal
# build is left alone. The suppression files in scripts/sanitizers/ name only system libraries and single JUCE frames.
# SANITIZE_JOBS sets how many compilers and tests run at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

jobs="${SANITIZE_JOBS:-$(nproc)}"
suppressions="$PWD/scripts/sanitizers"

# Display tests share one X server and its focus, so they run one at a time after the rest.
run_suite() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        sh -c "ctest --output-on-failure -j $jobs -E 'Display\.' && ctest --output-on-failure -R 'Display\.'")
}

build() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$2"
    cmake --build "$1" -j "$jobs" --target tarnovex_tests
}

build build-asan -DTARNOVEX_ASAN=ON
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp" \
    run_suite build-asan

build build-tsan -DTARNOVEX_TSAN=ON
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
    run_suite build-tsan
