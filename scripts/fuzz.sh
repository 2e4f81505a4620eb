#!/usr/bin/env bash
# Builds the fuzz targets with clang into ./build-fuzz and fuzzes the readers of untrusted input
# (host chunks, preset files, the preset manifest, theme files, the editor's token themes, settings
# file and user preset reads) and the whole processor:
#   scripts/fuzz.sh [seconds] [target]
# Each target runs for the seconds given (3 unless given), one after another; the target is one of
# state_chunk, preset_xml, manifest, theme_json, theme_tokens, settings_file, preset_head, processor
# (all when left out). CORVANE_FUZZ_WORKERS
# sets the parallel workers per target (1 unless set), CORVANE_FUZZ_BUILD_DIR the build folder
# (build-fuzz unless set). The corpus grows in BUILD/tests/fuzz/TARGET/corpus.
# Inputs stay as short as the longest seed unless CORVANE_FUZZ_MAX_LEN sets their length in bytes; runs
# of a minute or more per target let them grow to the 8 MB of text a chunk may hold, so that every
# limit of the readers can be reached.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-3}"
target="${2:-}"
workers="${CORVANE_FUZZ_WORKERS:-1}"
build="${CORVANE_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
max_len="${CORVANE_FUZZ_MAX_LEN:-$(( seconds >= 60 ? 8 * 1024 * 1024 + 64 : 0 ))}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_COMPILERCHECK=content

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_BUILD_FUZZERS=ON -DCORVANE_FUZZ_SECONDS="$seconds" -DCORVANE_FUZZ_WORKERS="$workers" \
    -DCORVANE_FUZZ_MAX_LEN="$max_len"

if [[ -n "$target" ]]; then
    cmake --build "$build" --parallel "$jobs" --target "corvane_${target}_fuzzer"
    ctest --test-dir "$build" --output-on-failure --verbose --no-tests=error -R "^fuzz_${target}\$"
else
    cmake --build "$build" --parallel "$jobs" --target $(sed -n 's/^corvane_add_fuzzer(\([a-z_]*\) .*/corvane_\1_fuzzer/p' tests/fuzz/CMakeLists.txt)
    ctest --test-dir "$build" --output-on-failure --verbose -L fuzz
fi
