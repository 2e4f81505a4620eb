#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the standalone instrument.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
exec build/Corvane_artefacts/Release/Standalone/Corvane
