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

# Display tests share one X server and its focus, so they run one at a time after the rest; the second argument
# is put before their ctest (environment settings only they need).
run_suite() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        sh -c "ctest --output-on-failure -j $jobs -E 'Display\.' && $2 ctest --output-on-failure -R 'Display\.'")
}

build() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$2"
    cmake --build "$1" -j "$jobs" --target tarnovex_tests
}

build build-asan -DTARNOVEX_ASAN=ON
# strict_init_order catches a global whose constructor reaches into another file's globals before they are built
# (a juce::Font made during static initialisation uses JUCE's typeface cache too early).
# The slow unwinder walks through libX11's unloaded locale modules to the JUCE frame lsan.supp names; only the
# display tests reach it, and only they pay for it.
ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp" \
    run_suite build-asan 'ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0'

build build-tsan -DTARNOVEX_TSAN=ON
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
    run_suite build-tsan ""
