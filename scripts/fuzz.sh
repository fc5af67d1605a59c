#!/usr/bin/env bash
# Builds the libFuzzer harnesses in fuzz/ with clang, AddressSanitizer and UBSan into build-fuzz (JUCE and the
# framework included, so the normal build is left alone), then runs each harness for a while at the lowest priority.
#
#   scripts/fuzz.sh [seconds per harness, default 600] [harness ...]
#
# FUZZ_JOBS harnesses run at once (default 2); FUZZ_BUILD_JOBS compilers (default 3). Inputs that add coverage
# collect in build-fuzz/corpus/<harness>, logs in build-fuzz/logs, and a crash, leak, undefined behaviour or an input
# that takes over 30 seconds stops its harness and leaves its input in build-fuzz/findings/<harness>: turn each into a
# small fixture in the unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only fuzzing needs clang and its fuzzer runtime, so the normal build and CI go without them.
scripts/setup-deps.sh clang libclang-rt-14-dev

seconds="${1:-600}"
shift || true
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNOVEX_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
nice cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target tarnovex_fuzzers

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for source in fuzz/*Fuzzer.cpp; do
        harnesses+=("$(basename "$source" .cpp)")
    done
fi

# Seeds: the repository's own files, fuzz/seeds/<harness> for formats the repository holds none of, and content
# archives that the import harness packs with the plug-in's own exporter.
seeds="$build/seeds"
rm -rf "$seeds"
for harness in "${harnesses[@]}"; do
    mkdir -p "$seeds/$harness" "$build/corpus/$harness" "$build/findings/$harness" "$build/logs"
    [ -d "fuzz/seeds/$harness" ] && cp fuzz/seeds/"$harness"/* "$seeds/$harness/"
done

# A host's state block: magic number and text length as little-endian 32-bit integers, the text, a zero byte.
pack_host_block() {
    local size
    size=$(stat -c %s "$1")
    {
        printf '\x56\x43\x32\x21'
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $(((size >> 8) & 255)) \
            $(((size >> 16) & 255)) $(((size >> 24) & 255)))"
        cat "$1"
        printf '\0'
    } > "$2"
}

[ -d "$seeds/HostStateFuzzer" ] && pack_host_block resources/FactoryDefaultState.xml "$seeds/HostStateFuzzer/default"
[ -d "$seeds/PresetFileFuzzer" ] && cp content/factory-presets/*.txprs "$seeds/PresetFileFuzzer/"
[ -d "$seeds/ContentPackageFuzzer" ] &&
    find "$build" -name '*.vq7pkg' -path '*Presets*' -exec cp {} "$seeds/ContentPackageFuzzer/" \;
if [ -d "$seeds/ContentArchiveImportFuzzer" ] &&
    ! TARNOVEX_FUZZ_WRITE_SEEDS="$seeds/ContentArchiveImportFuzzer" "$build/ContentArchiveImportFuzzer" \
        > "$build/logs/ContentArchiveImportFuzzer-seeds.log" 2>&1; then
    echo "The content archive seeds could not be made: see $build/logs/ContentArchiveImportFuzzer-seeds.log" >&2
    exit 1
fi

# Undefined behaviour stops a harness like a crash does, rather than being printed once and passed over.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run_harness() {
    local harness="$1"
    nice -n 19 "$build/$harness" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 -dict=fuzz/xml.dict \
        -artifact_prefix="$build/findings/$harness/" "$build/corpus/$harness" "$seeds/$harness" \
        > "$build/logs/$harness.log" 2>&1
}
export -f run_harness
export build seeds seconds

status=0
printf '%s\n' "${harnesses[@]}" | xargs -P "${FUZZ_JOBS:-2}" -I{} bash -c 'run_harness {}' || status=1

for harness in "${harnesses[@]}"; do
    log="$build/logs/$harness.log"
    echo "== $harness: $(grep -aE '^#[0-9]+[[:space:]]+DONE' "$log" || grep -aE '^#[0-9]+' "$log" | tail -1)"
    grep -aE 'stat::number_of_executed_units|stat::average_exec_per_sec|SUMMARY|ERROR' "$log" || true
done
exit $status
