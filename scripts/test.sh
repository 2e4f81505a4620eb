#!/usr/bin/env bash
# Builds everything and runs every test, then a short fuzzing run (clang build in ./build-fuzz).
# GUI tests need a display: Xvfb provides one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600

# The readers of saved data (host chunks, preset files, the manifest) under libFuzzer for 20 s.
bash scripts/fuzz.sh 20
