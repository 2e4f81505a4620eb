#!/usr/bin/env bash
# Builds the fuzz target with clang into ./build-fuzz and fuzzes the readers of saved data
# (host chunks, preset files, the preset manifest) for a bounded time: 25 s unless given.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-25}"
jobs="${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_COMPILERCHECK=content

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_BUILD_FUZZERS=ON -DCORVANE_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz --parallel "$jobs" --target corvane_state_fuzzer
ctest --test-dir build-fuzz --output-on-failure -L fuzz
