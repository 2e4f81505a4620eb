#!/usr/bin/env bash
# Builds everything, fuzzes the readers of saved data briefly, then runs every test.
# GUI tests need a display: Xvfb provides one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

# Every fuzz target (host chunks, preset files, the manifest, theme files, the editor's token themes,
# settings file and user preset reads, the whole processor) under libFuzzer for 3 s each, about 30 s
# in all with start-up (clang build in ./build-fuzz).
bash scripts/fuzz.sh 3

jobs=$(nproc 2>/dev/null || echo 2)
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
