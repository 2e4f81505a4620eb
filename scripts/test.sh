#!/usr/bin/env bash
# Builds everything, fuzzes the readers of saved data briefly, then runs every test.
# Each GUI test starts an Xvfb display of its own (tests/support/own_display.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

# Every fuzz target (host chunks, preset files, the manifest, theme files, the editor's token themes,
# settings file and user preset reads, the whole processor) under libFuzzer for 3 s each, about 30 s
# in all with start-up (clang build in ./build-fuzz).
bash scripts/fuzz.sh 3

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
