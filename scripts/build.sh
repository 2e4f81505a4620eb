#!/usr/bin/env bash
# Configures and builds every deliverable, test program and tool into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
export CCACHE_BASEDIR="$PWD"
export CCACHE_COMPILERCHECK=content

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build --parallel "$jobs"
